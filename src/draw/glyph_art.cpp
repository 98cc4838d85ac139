/*
 * Turns glyph bitmaps into outlines and paints them. The first request for a resource finds its
 * characters in the source table, measures the ink of each cell and stretches the font's outline
 * onto it; the result is kept per resource id under a lock and shared by later calls. Painting
 * walks the cells that meet the wanted part, filling outlines and falling back to keyed pixels
 * where a cell has none. A GUI application must exist before the first request, because a failed
 * attempt is kept as well.
 */
#include "draw/glyph_art.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "draw/draw_bitmaps.h"
#include "draw/music_font.h"

namespace vexa {

namespace {

// The music font's characters (Emmentaler's private-use code points).
constexpr char32_t kTreble = 0xE085, kBass = 0xE083;
constexpr char32_t kSharp = 0xE013, kNatural = 0xE01D, kFlat = 0xE021;
constexpr char32_t kDoubleSharp = 0xE01C, kDoubleFlat = 0xE02A;
constexpr char32_t kDot = 0xE038;
constexpr char32_t kHeadWhole = 0xE0E8, kHeadHalf = 0xE0E9, kHeadFilled = 0xE0EA;
constexpr char32_t kRestWhole = 0xE000, kRestHalf = 0xE001, kRestQuarter = 0xE008;
constexpr char32_t kRestEighth = 0xE00B, kRestSixteenth = 0xE00C, kRestThirtySecond = 0xE00D;
constexpr char32_t kFlag8Up = 0xE0D2, kFlag16Up = 0xE0D3, kFlag32Up = 0xE0D4;
constexpr char32_t kFlag8Down = 0xE0DA, kFlag16Down = 0xE0DB, kFlag32Down = 0xE0DC;
constexpr char32_t kCommon = 0xE091, kCut = 0xE092;

// The character of each cell of a resource: a single glyph, or a strip of
// cells of one width (0 where a cell has no glyph).
struct Source {
    int id;
    int32_t cellWidth;  // 0: the whole bitmap is one cell
    std::vector<char32_t> cells;
};

const std::vector<Source>& Sources() {
    auto heads = [](char32_t c) {
        std::vector<char32_t> cells(kHeadCells, 0);
        cells[11] = cells[12] = cells[13] = c;  // black, green, red; 0-10 are the explosion
        return cells;
    };
    // The colour variants of a sign share one character, since the colour is read from the
    // bitmap's own pixels.
    static const std::vector<Source> sources{
        {kBmpTrebleClef, 0, {kTreble}},
        {kBmpBassClef, 0, {kBass}},
        {kBmpSharp, 0, {kSharp}},
        {kBmpSharpRed, 0, {kSharp}},
        {kBmpSharpGreen, 0, {kSharp}},
        {kBmpFlat, 0, {kFlat}},
        {kBmpFlatRed, 0, {kFlat}},
        {kBmpFlatGreen, 0, {kFlat}},
        {kBmpNatural, 0, {kNatural}},
        {kBmpNaturalRed, 0, {kNatural}},
        {kBmpNaturalGreen, 0, {kNatural}},
        {kBmpDoubleSharp, 0, {kDoubleSharp}},
        {kBmpDoubleSharpRed, 0, {kDoubleSharp}},
        {kBmpDoubleSharpGreen, 0, {kDoubleSharp}},
        {kBmpDoubleFlat, 0, {kDoubleFlat}},
        {kBmpDoubleFlatRed, 0, {kDoubleFlat}},
        {kBmpDoubleFlatGreen, 0, {kDoubleFlat}},
        {kBmpDot, 0, {kDot}},
        {kBmpDotRed, 0, {kDot}},
        {kBmpDotGreen, 0, {kDot}},
        {kBmpHeadsWhole, kHeadCellWidth, heads(kHeadWhole)},
        {kBmpHeadsHalf, kHeadCellWidth, heads(kHeadHalf)},
        {kBmpHeadsFilled, kHeadCellWidth, heads(kHeadFilled)},
        {kBmpRestWhole, 0, {kRestWhole}},
        {kBmpRestHalf, 0, {kRestHalf}},
        {kBmpRestQuarter, 0, {kRestQuarter}},
        {kBmpRestEighth, 0, {kRestEighth}},
        {kBmpRestSixteenth, 0, {kRestSixteenth}},
        {kBmpRestThirtySecond, 0, {kRestThirtySecond}},
        {kBmpFlagEighthUp, 0, {kFlag8Up}},
        {kBmpFlagSixteenthUp, 0, {kFlag16Up}},
        {kBmpFlagThirtySecondUp, 0, {kFlag32Up}},
        {kBmpFlagEighthDown, 0, {kFlag8Down}},
        {kBmpFlagSixteenthDown, 0, {kFlag16Down}},
        {kBmpFlagThirtySecondDown, 0, {kFlag32Down}},
        {kBmpCommonTime, 0, {kCommon}},
        {kBmpCutTime, 0, {kCut}},
        {kBmpTimeDigits, 10, {U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9'}},
    };
    return sources;
}

// One cell as drawn: its rectangle in the bitmap, and the outline fitted to
// the box of its pixels (empty: drawn from the pixels).
struct Cell {
    QRect rect;
    QPainterPath outline;
    // Set only together with an outline; a cell drawn from its pixels leaves it invalid.
    QColor colour;
};
using Art = std::vector<Cell>;

// The box of the cell's pixels that are not white, and their commonest colour.
bool InkOf(const QImage& image, const QRect& cell, QRect* box, QRgb* colour) {
    QHash<QRgb, int> counts;
    // The box starts inside out, so the first inked pixel sets all four edges.
    int x0 = cell.right() + 1, y0 = cell.bottom() + 1, x1 = cell.left() - 1, y1 = cell.top() - 1;
    for (int y = cell.top(); y <= cell.bottom() && y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = cell.left(); x <= cell.right() && x < image.width(); ++x) {
            const QRgb p = row[x] & 0xFFFFFF;
            if (p == 0xFFFFFF) continue;
            ++counts[p];
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    // A wholly white cell leaves box and colour untouched.
    if (counts.isEmpty()) return false;
    *box = QRect(QPoint(x0, y0), QPoint(x1, y1));
    int best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) best = it.value(), *colour = it.key();
    return true;
}

// Adds a cell for every entry of the source, even without a glyph or ink; its empty outline is
// what sends PaintGlyphArt to the pixels.
Art MakeArt(const Bitmap& bitmap, const Source& source) {
    Art art;
    const QImage& image = bitmap.Image();
    const int32_t cw = source.cellWidth > 0 ? source.cellWidth : image.width();
    for (std::size_t i = 0; i < source.cells.size(); ++i) {
        Cell cell;
        cell.rect = QRect(int(i) * cw, 0, cw, image.height());
        QRect box;
        QRgb colour = 0;
        if (source.cells[i] != 0 && InkOf(image, cell.rect, &box, &colour)) {
            const QPainterPath glyph = MusicGlyphPath(source.cells[i]);
            const QRectF from = glyph.boundingRect();
            if (!glyph.isEmpty() && from.width() > 0 && from.height() > 0) {
                // The outline fills the pixels' box edge to edge.
                QTransform fit;
                // The steps apply to a point in reverse order: move the glyph's corner to 0,
                // scale, then move to the box. With a glyph 50 wide starting at -5 and a box 10
                // wide at 3, x = 20 becomes 25, then 5, then 8.
                fit.translate(box.x(), box.y());
                fit.scale((box.width()) / from.width(), (box.height()) / from.height());
                fit.translate(-from.x(), -from.y());
                cell.outline = fit.map(glyph);
                cell.colour = QColor::fromRgb(colour);
            }
        }
        art.push_back(cell);
    }
    return art;
}

// The art is made from the first bitmap seen with an id, and later ones with that id share it.
// Entries are never replaced or erased, so the returned pointer stays valid after the lock is
// released.
const Art* ArtFor(const Bitmap& bitmap) {
    if (bitmap.ResourceId() == 0 || bitmap.IsNull() || MusicFontPath().isEmpty()) return nullptr;
    static std::mutex lock;
    static std::map<int, std::unique_ptr<Art>> made;
    std::lock_guard<std::mutex> guard(lock);
    auto it = made.find(bitmap.ResourceId());
    if (it == made.end()) {
        std::unique_ptr<Art> art;
        for (const Source& s : Sources())
            if (s.id == bitmap.ResourceId()) {
                art = std::make_unique<Art>(MakeArt(bitmap, s));
                bool any = false;
                for (const Cell& c : *art) any = any || !c.outline.isEmpty();
                if (!any) art.reset();  // no font glyph could be made
            }
        // Null is stored too, for an id that is not in the table or got no outline, so the search
        // and the fitting are not repeated.
        it = made.emplace(bitmap.ResourceId(), std::move(art)).first;
    }
    return it->second.get();
}

}  // namespace

// Works on a copy, so the bitmap keeps its pixels. The key is reordered to the pixel layout and
// compared without alpha: key 0x0000FF, red, matches pixels 0xFF0000.
QImage KeyedImage(const Bitmap& bitmap, int32_t sx, int32_t sy, int32_t width, int32_t height, Colour key) {
    QImage part = bitmap.Image().copy(sx, sy, width, height).convertToFormat(QImage::Format_ARGB32);
    const QRgb k = ToQRgb(key) & 0xFFFFFF;
    for (int y = 0; y < part.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((row[x] & 0xFFFFFF) == k) row[x] = 0;
    }
    return part;
}

// Asking already builds and keeps the art, so a later paint finds it ready.
bool HasGlyphArt(const Bitmap& bitmap) { return ArtFor(bitmap) != nullptr; }

bool PaintGlyphArt(QPainter& painter, const Bitmap& bitmap, int32_t sx, int32_t sy, int32_t width, int32_t height,
                   Colour key) {
    const Art* art = ArtFor(bitmap);
    if (art == nullptr) return false;
    const QRect part(sx, sy, width, height);
    painter.save();
    // Outlines are filled for the whole cell, so this clip is what cuts them to the part;
    // intersecting keeps a clip the caller has set.
    painter.setClipRect(part, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Cell& cell : *art) {
        // For the time digits, 10 pixels a cell, a part at sx = 30 of width 10 meets only the cell
        // covering 30 to 39, the digit 3.
        const QRect shown = cell.rect.intersected(part);
        if (shown.isEmpty()) continue;
        if (cell.outline.isEmpty()) {
            const QImage pixels = KeyedImage(bitmap, shown.x(), shown.y(), shown.width(), shown.height(), key);
            painter.drawImage(QRectF(shown), pixels);
        } else {
            // The key colour plays no role here: what lies outside the outline is simply not
            // painted.
            painter.fillPath(cell.outline, cell.colour);
        }
    }
    painter.restore();
    return true;
}

}  // namespace vexa
