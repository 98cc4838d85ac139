/*
 * Implements a QIconEngine that chooses between a bitmap and an SVG for each size asked for. Both
 * pixmap and paint go through scaledPixmap, which fits the bitmap's proportions into the size,
 * then takes the picture from the cache or makes it, greyed when disabled. PictureIcon creates the
 * engine and turns a null bitmap away beforehand.
 */
#include "shell/toolbar/picture_icon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <map>
#include <memory>
#include <utility>

namespace vexa {
namespace {

class PictureEngine : public QIconEngine {
public:
    PictureEngine(QPixmap bitmap, std::shared_ptr<QSvgRenderer> svg)
        : bitmap_(std::move(bitmap)), svg_(std::move(svg)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return Fit(size); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The scale of 1.0 has no effect, as scaledPixmap ignores that argument and works from the
        // size alone.
        return scaledPixmap(size, mode, state, 1.0);
    }

    // size is in device pixels: the largest picture of the bitmap's
    // proportions within it.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal) override {
        const QSize fit = Fit(size);
        if (fit.isEmpty()) return {};
        const bool disabled = mode == QIcon::Disabled;
        // The key leaves out the on/off state, which doesn't change the picture, and keeps only
        // whether the mode is Disabled, so the normal, active and selected modes share one entry.
        const auto key = std::make_pair(std::make_pair(fit.width(), fit.height()), disabled);
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        // At the bitmap's own size scaled() keeps the pixels as they are. The bitmap is also
        // stretched to other sizes when the SVG didn't load.
        QPixmap pm = fit == bitmap_.size() || !svg_->isValid()
                         ? bitmap_.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         : Render(fit);
        if (disabled) {
            // The style's greyed form, as the toolbar draws any disabled icon.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            if (const QStyle* style = QApplication::style())
                pm = style->generatedIconPixmap(QIcon::Disabled, pm, &option);
        }
        return cache_.emplace(key, pm).first->second;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // rect is in logical units and is turned into device pixels here. At a ratio of 2, a 16 x
        // 16 rect with a square bitmap asks for 32 x 32 pixels, and setting the ratio on the
        // pixmap makes it cover 16 x 16 again.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = scaledPixmap((QSizeF(rect.size()) * dpr).toSize(), mode, state, dpr);
        pm.setDevicePixelRatio(dpr);
        const QSizeF shown = QSizeF(pm.size()) / dpr;
        // The fitted picture can be smaller than rect in one direction; half of the spare room
        // goes on each side.
        painter->drawPixmap(
            QPointF(rect.x() + (rect.width() - shown.width()) / 2, rect.y() + (rect.height() - shown.height()) / 2),
            pm);
    }

    bool isNull() override { return bitmap_.isNull(); }
    // A clone shares the SVG renderer but starts with an empty cache.
    QIconEngine* clone() const override { return new PictureEngine(bitmap_, svg_); }
    QString key() const override { return QStringLiteral("VexaPictureEngine"); }
    // LampPixmap relies on this single entry to learn a lamp's natural size.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {bitmap_.size()}; }

private:
    QSize Fit(const QSize& size) const {
        if (!size.isValid() || bitmap_.isNull()) return {};
        // A 20 x 10 bitmap asked for at 40 x 40 gives 40 x 20. The invalid size returned above for
        // bad input counts as empty, so scaledPixmap then returns a null pixmap.
        return bitmap_.size().scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap Render(const QSize& size) const {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, which would show wherever the SVG draws nothing.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg_->render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
        // Painting has to end before the image is moved from, as a painter must not be active on
        // it then.
        p.end();
        return QPixmap::fromImage(std::move(image));
    }

    QPixmap bitmap_;
    std::shared_ptr<QSvgRenderer> svg_;
    std::map<std::pair<std::pair<int, int>, bool>, QPixmap> cache_;
};

}  // namespace

QIcon PictureIcon(const QImage& bitmap, const QString& svgPath) {
    if (bitmap.isNull()) return {};
    return QIcon(new PictureEngine(QPixmap::fromImage(bitmap), std::make_shared<QSvgRenderer>(svgPath)));
}

}  // namespace vexa
