// Pictures of surface pixels as text rows, so that a test states the
// expected pixels as a drawing: '.' white, '#' black, 'o' any other colour.
#pragma once

#include <QImage>

#include <string>
#include <vector>

#include "draw/draw_types.h"

namespace drawtest {

inline std::vector<std::string> Picture(const QImage& image, int x0, int y0, int w, int h) {
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + h; ++y) {
        std::string row;
        for (int x = x0; x < x0 + w; ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            row += p == 0xFFFFFF ? '.' : p == 0 ? '#' : 'o';
        }
        rows.push_back(row);
    }
    return rows;
}

inline QImage WhiteImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    return image;
}

}  // namespace drawtest
