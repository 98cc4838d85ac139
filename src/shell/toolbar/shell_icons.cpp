/*
 * Supplies the pictures for toolbar buttons and lamps. For a command in kIcons, ToolbarIcon
 * prefers the desktop theme's icon, then the program's own picture, then the Qt style's standard
 * one; a null icon means that none was found. Own pictures and lamps both have pure red made
 * transparent and are wrapped by PictureIcon, so that they stay sharp at higher pixel ratios.
 */
#include "shell/toolbar/shell_icons.h"

#include <QFile>
#include <QImage>
#include <QStyle>

#include <map>

#include "draw/draw_bitmaps.h"
#include "lesson/command_ids.h"
#include "shell/toolbar/picture_icon.h"

namespace vexa {
namespace {

struct IconName {
    uint32_t command;
    const char* theme;  // freedesktop icon name, or null for our own only
    // SP_CustomBase stands for no standard picture: ToolbarIcon checks for it and doesn't ask the
    // style.
    QStyle::StandardPixmap standard;
};

const IconName kIcons[] = {
    {cmd::FileOpen, "document-open", QStyle::SP_DialogOpenButton},
    {cmd::NoteMode, nullptr, QStyle::SP_CustomBase},
    {cmd::PhraseMode, nullptr, QStyle::SP_CustomBase},
    {cmd::Example, nullptr, QStyle::SP_CustomBase},
    {cmd::Rewind, "media-skip-backward", QStyle::SP_MediaSkipBackward},
    {cmd::PreviousBar, "media-seek-backward", QStyle::SP_MediaSeekBackward},
    {cmd::NextBar, "media-seek-forward", QStyle::SP_MediaSeekForward},
    {cmd::EndOfSection, "media-skip-forward", QStyle::SP_MediaSkipForward},
    {cmd::StartStop, "media-record", QStyle::SP_CustomBase},
    {cmd::Listen, "media-playback-start", QStyle::SP_MediaPlay},
    {cmd::ShowResults, nullptr, QStyle::SP_CustomBase},
};

QImage RedTransparent(QImage image) {
    // Fixes the layout at 32 bits per pixel, which the cast of each row to QRgb depends on.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The mask ignores alpha and matches only exact red: FF0000 is cleared to 0, while FE0000
        // stays.
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFF) == 0xFF0000) row[x] = 0;
    }
    return image;
}

}  // namespace

QPixmap BitmapPixmap(int id, bool redTransparent) {
    const Bitmap b = LoadBitmapResource(id);
    if (b.IsNull()) return {};
    QImage image = b.Image();
    return QPixmap::fromImage(redTransparent ? RedTransparent(image) : image);
}

QIcon OwnToolbarIcon(uint32_t command) {
    // Has to run before the exists() test below, which looks among those pictures; the bitmap it
    // returns isn't needed.
    LoadBitmapResource(kBmpLampGrey);  // registers the program's pictures
    const QString own = QStringLiteral(":/bitmaps/tb%1").arg(command);
    // The PNG decides whether a command has a picture of its own; an SVG without one is not used.
    if (!QFile::exists(own + QStringLiteral(".png"))) return {};
    return PictureIcon(RedTransparent(QImage(own + QStringLiteral(".png"))), own + QStringLiteral(".svg"));
}

QIcon ToolbarIcon(uint32_t command, const QStyle* style) {
    // Fetched before the search, so a command that has no row in kIcons can still show its own
    // picture.
    QIcon fallback = OwnToolbarIcon(command);
    for (const IconName& n : kIcons) {
        if (n.command != command) continue;
        if (fallback.isNull() && n.standard != QStyle::SP_CustomBase && style)
            fallback = style->standardIcon(n.standard);
        if (n.theme && QIcon::hasThemeIcon(QString::fromLatin1(n.theme)))
            return QIcon::fromTheme(QString::fromLatin1(n.theme));
    }
    return fallback;
}

QPixmap LampPixmap(int32_t value, qreal devicePixelRatio) {
    // One icon per lamp, so that a repaint finds its pixels drawn already.
    static std::map<int, QIcon> lamps;
    const int id = LampBitmap(value);
    auto it = lamps.find(id);
    if (it == lamps.end()) {
        const QImage bitmap = BitmapPixmap(id, true).toImage();
        it = lamps.emplace(id, PictureIcon(bitmap, QStringLiteral(":/bitmaps/%1.svg").arg(id))).first;
    }
    // value(0) gives an invalid size instead of failing when the icon is null and lists no sizes.
    // The size is in logical units: at a ratio of 2 the pixmap has twice the pixels each way.
    return it->second.pixmap(it->second.availableSizes().value(0), devicePixelRatio);
}

// Gives an id for any value: 0 and 3 are both red, and values outside 0 to 4 get the same grey as
// 1.
int LampBitmap(int32_t value) {
    switch (value) {
    case 0:
    case 3: return kBmpLampRed;
    case 1: return kBmpLampGrey;
    case 2: return kBmpLampGreen;
    case 4: return kBmpLampYellow;
    default: return kBmpLampGrey;
    }
}

}  // namespace vexa
