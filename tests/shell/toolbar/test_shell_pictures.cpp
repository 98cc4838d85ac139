// The shell's own pictures (toolbar buttons, MIDI lamps): at 1× exactly
// their bitmaps, at any higher device pixel ratio drawn from their SVG at
// the output's pixels, anti-aliased and the same shapes. The program runs
// twice, the second time with QT_SCALE_FACTOR=2, where the real toolbar is
// grabbed at twice its size.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "draw/draw_bitmaps.h"
#include "gui_test_environment.h"
#include "lesson/command_ids.h"
#include "picture_checks.h"
#include "shell/toolbar/shell_icons.h"
#include "shell/toolbar/vex_toolbar.h"

namespace vexa {
namespace {

const bool kApplication = test::UseEnvironment<test::WidgetOnlyEnvironment>();

// A picture file as the program shows it at 100 %: pure red is clear.
QImage Bitmap100(const QString& png) {
    LoadBitmapResource(kBmpLampGrey);  // registers the resources
    QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000) image.setPixel(x, y, 0);
    return image;
}

struct Picture {
    const char* name;
    QString png;
    std::function<QPixmap(qreal)> draw;  // at a device pixel ratio
};

std::vector<Picture> Pictures() {
    std::vector<Picture> pictures;
    for (uint32_t command : {cmd::NoteMode, cmd::PhraseMode, cmd::Example, cmd::StartStop, cmd::ShowResults}) {
        const QString png = QStringLiteral(":/bitmaps/tb%1.png").arg(command);
        pictures.push_back({"toolbar", png, [command](qreal dpr) {
                                // The toolbar asks for 16 × 16 device-independent pixels.
                                return OwnToolbarIcon(command).pixmap(QSize(16, 16), dpr);
                            }});
    }
    for (int32_t value : {0, 1, 2, 4}) {
        const QString png = QStringLiteral(":/bitmaps/%1.png").arg(LampBitmap(value));
        pictures.push_back({"lamp", png, [value](qreal dpr) { return LampPixmap(value, dpr); }});
    }
    return pictures;
}

TEST(ShellPictures, BitmapAtOneAndSharpSameShapesAtHigherRatios) {
    for (const Picture& p : Pictures()) {
        SCOPED_TRACE(p.png.toStdString());
        const QImage bitmap = Bitmap100(p.png);
        ASSERT_FALSE(bitmap.isNull());
        const QImage one = p.draw(1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(one, bitmap);  // pixel for pixel the 100 % look
        for (qreal dpr : {1.25, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(dpr);
            const QPixmap pm = p.draw(dpr);
            // The picture fills the larger size, keeping its proportions,
            // and is shown at the bitmap's size.
            EXPECT_NEAR(pm.width(), bitmap.width() * dpr, 1.0);
            EXPECT_NEAR(pm.height(), bitmap.height() * dpr, 1.0);
            EXPECT_NEAR(pm.deviceIndependentSize().width(), bitmap.width(), 1.0);
            const QImage large = pm.toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_GE(test::PartialAlphaLevels(large), 4) << "edges not anti-aliased";
            EXPECT_LE(test::CoverMismatch(bitmap, large), 0.08) << "not the bitmap's shapes";
        }
        // Sharp rather than blurred: drawn at the output's pixels, an edge
        // stays about a pixel wide, so twice the ratio about doubles the
        // partly covered pixels (with the perimeter); a bitmap enlarged
        // smoothly widens its edges too and about quadruples them.
        const auto band = [&](qreal dpr) {
            return test::PartlyCoveredPixels(p.draw(dpr).toImage().convertToFormat(QImage::Format_ARGB32));
        };
        const int two = band(2.0), four = band(4.0);
        EXPECT_LE(four, 3 * two) << "edges blurred, not drawn at the output's pixels";
    }
}

// The ink of a grabbed button: the box of the pixels unlike its corner and
// the colours inside it.
struct Ink {
    QRect box;
    int colours = 0;
};

Ink InkOf(const QImage& image) {
    const QRgb ground = image.pixel(0, 0);
    auto differs = [ground](QRgb c) {
        return std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground)) +
                   std::abs(qBlue(c) - qBlue(ground)) >
               24;
    };
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (differs(image.pixel(x, y))) ink.box |= QRect(x, y, 1, 1);
    std::set<QRgb> colours;
    for (int y = ink.box.top(); y <= ink.box.bottom(); ++y)
        for (int x = ink.box.left(); x <= ink.box.right(); ++x) colours.insert(image.pixel(x, y));
    ink.colours = int(colours.size());
    return ink;
}

// The least, over the places the picture could be drawn at, of the largest
// difference of a channel between the grab and the picture laid on the
// grab's ground.
int BestPlacedDifference(const QImage& grab, const QImage& picture) {
    const QRgb ground = grab.pixel(0, 0);
    int best = 256;
    for (int oy = 0; oy + picture.height() <= grab.height(); ++oy)
        for (int ox = 0; ox + picture.width() <= grab.width(); ++ox) {
            int worst = 0;
            for (int y = 0; y < picture.height() && worst < best; ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y), g = grab.pixel(ox + x, oy + y);
                    const double a = qAlpha(p) / 255.0;
                    const auto channel = [&](int pc, int gc, int groundc) {
                        return std::abs(int(std::lround(pc * a + groundc * (1 - a))) - gc);
                    };
                    worst = std::max({worst, channel(qRed(p), qRed(g), qRed(ground)),
                                      channel(qGreen(p), qGreen(g), qGreen(ground)),
                                      channel(qBlue(p), qBlue(g), qBlue(ground))});
                }
            best = std::min(best, worst);
        }
    return best;
}

TEST(ShellPictures, ToolbarButtonsAtTheScreensRatio) {
    const qreal dpr = qApp->devicePixelRatio();
    KVexToolBar toolbar(nullptr, {});
    toolbar.show();
    QApplication::processEvents();
    struct Case {
        uint32_t command;
        const char* png;
    };
    const Case cases[] = {{cmd::NoteMode, ":/bitmaps/tb40005.png"},
                          {cmd::PhraseMode, ":/bitmaps/tb40007.png"},
                          {cmd::Example, ":/bitmaps/tb40008.png"},
                          {cmd::ShowResults, ":/bitmaps/tb307.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        QWidget* button = toolbar.widgetForAction(toolbar.Button(c.command));
        ASSERT_TRUE(button);
        const QPixmap grab = button->grab();
        EXPECT_EQ(grab.devicePixelRatio(), dpr);
        const QImage shot = grab.toImage().convertToFormat(QImage::Format_RGB32);
        const Ink ink = InkOf(shot);
        const QImage bitmap = Bitmap100(QString::fromLatin1(c.png));
        QRect bitmapInk;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (qAlpha(bitmap.pixel(x, y))) bitmapInk |= QRect(x, y, 1, 1);
        // The picture's ink fills the button's picture at the screen's
        // pixels: twice as wide and high at 2×.
        EXPECT_NEAR(ink.box.width(), bitmapInk.width() * dpr, 2 * dpr);
        EXPECT_NEAR(ink.box.height(), bitmapInk.height() * dpr, 2 * dpr);
        const QImage own =
            OwnToolbarIcon(c.command).pixmap(QSize(16, 16), dpr).toImage().convertToFormat(QImage::Format_ARGB32);
        // The button shows the picture drawn for the screen's pixels (at
        // 1× the bitmap), not another one scaled.
        EXPECT_LE(BestPlacedDifference(shot, own), 2);
        if (dpr > 1.0) {
            EXPECT_GE(ink.colours, 16) << "edges not anti-aliased";
        }
    }
}

}  // namespace
}  // namespace vexa
