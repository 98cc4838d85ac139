/*
 * Finds the font file once per process and hands out glyph outlines from it. The path, the loaded
 * font and the outlines made so far are kept in function statics, the last two under a lock.
 */
#include "draw/music_font.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRawFont>

#include <map>
#include <mutex>

namespace vexa {

namespace {

// The design size whose stroke weights suit a staff space of 8 pixels
// and more.
constexpr const char* kFontFile = "emmentaler-20.otf";

QString FindFont() {
    const QByteArray named = qgetenv("VEXA_MUSIC_FONT");
    // A named file that does not exist gives no font at all; the installed folders are not tried.
    if (!named.isEmpty())
        return QFileInfo::exists(QString::fromLocal8Bit(named)) ? QString::fromLocal8Bit(named) : QString();
    // The folder carries LilyPond's version: take whichever is installed.
    const QDir root(QStringLiteral("/usr/share/lilypond"));
    for (const QString& version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QString path = root.filePath(version + "/fonts/otf/" + kFontFile);
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

}  // namespace

QString MusicFontPath() {
    static const QString path = FindFont();
    return path;
}

QPainterPath MusicGlyphPath(char32_t code) {
    // Checked before the single load attempt, so a call made too early does not use it up.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return {};
    static std::mutex lock;
    static std::map<char32_t, QPainterPath> paths;
    static QRawFont font;
    static bool tried = false;
    std::lock_guard<std::mutex> guard(lock);
    if (!tried) {
        tried = true;
        if (!MusicFontPath().isEmpty()) font = QRawFont(MusicFontPath(), 100.0, QFont::PreferNoHinting);
    }
    if (!font.isValid()) return {};
    auto it = paths.find(code);
    if (it != paths.end()) return it->second;
    QPainterPath path;
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&code, 1));
    // Index 0 is the font's missing-glyph entry. The path then stays empty and is kept like the
    // others.
    if (glyphs.size() == 1 && glyphs[0] != 0) path = font.pathForGlyph(glyphs[0]);
    return paths.emplace(code, path).first->second;
}

}  // namespace vexa
