// Checks of a picture drawn at a larger device pixel ratio than its bitmap:
// anti-aliased edges, edges drawn at the output's pixels rather than
// enlarged, and the bitmap's shapes.
#pragma once

#include <QImage>

#include <set>

namespace vexa::test {

// The pixels partly covered (alpha strictly between clear and opaque).
inline int PartlyCoveredPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            n += a > 0 && a < 255;
        }
    return n;
}

// The different alphas strictly between clear and opaque.
inline int PartialAlphaLevels(const QImage& image) {
    std::set<int> levels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            if (a > 0 && a < 255) levels.insert(a);
        }
    return int(levels.size());
}

// The share of the bitmap's clearly inked or clearly clear pixels whose
// cover the larger picture, brought back to the bitmap's size, contradicts.
inline double CoverMismatch(const QImage& bitmap, const QImage& large) {
    const QImage back = large.scaled(bitmap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const int b = qAlpha(bitmap.pixel(x, y)), a = qAlpha(back.pixel(x, y));
            if ((b >= 192 && a < 64) || (b <= 64 && a > 192)) ++wrong;
        }
    return double(wrong) / (bitmap.width() * bitmap.height());
}

}  // namespace vexa::test
