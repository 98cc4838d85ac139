// A small white image with a drawing context and a score engine whose
// treble staff (1) and bass staff (0) are placed on it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "notation/draw/score_resources.h"

namespace vexa::test {

constexpr QRgb kWhitePixel = 0xFFFFFFFFu;
constexpr QRgb kBlackPixel = 0xFF000000u;
constexpr QRgb kStaffPixel = 0xFF5C5C5Cu;

class RenderTest : public ::testing::Test {
protected:
    static constexpr int32_t kTreble = 1, kBass = 0;
    static constexpr int32_t kTop = 60, kLeft = 10, kRight = 300;

    RenderTest() : image(320, 200, QImage::Format_RGB32), dc(&image) {
        image.fill(kWhitePixel);
        for (int32_t i : {kBass, kTreble}) {
            Staff& s = e.staves[i];
            s.visible = 1;
            s.leftX = kLeft;
            s.rightX = kRight;
            s.topY = kTop;
        }
    }
    Staff& treble() { return e.staves[kTreble]; }
    QRgb At(int32_t x, int32_t y) const { return image.pixel(x, y); }
    bool Ink(int32_t x, int32_t y) const { return image.pixel(x, y) != kWhitePixel; }
    bool Blank() const {
        QImage white(image.size(), QImage::Format_RGB32);
        white.fill(kWhitePixel);
        return image == white;
    }
    // Runs of non-white pixels in row y longer than one pixel (so single
    // stem pixels crossing the row are left out), as "a-b" with b included.
    std::string Runs(int32_t y) const {
        std::string out;
        for (int32_t x = 0; x < image.width();) {
            if (!Ink(x, y)) {
                ++x;
                continue;
            }
            int32_t end = x;
            while (end + 1 < image.width() && Ink(end + 1, y)) ++end;
            if (end > x) out += (out.empty() ? "" : " ") + std::to_string(x) + "-" + std::to_string(end);
            x = end + 1;
        }
        return out;
    }

    DrawingScoreEngine e;
    QImage image;
    DrawContext dc;
};

}  // namespace vexa::test
