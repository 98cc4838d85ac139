// A picture of the shell drawn two ways: its pixel bitmap where the output
// wants exactly the bitmap's size (a 1× screen keeps the look it has always
// had), and its SVG form at any other size or device pixel ratio, sharp and
// anti-aliased.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace vexa {

// The icon of a bitmap and the SVG that draws it larger; the SVG keeps the
// bitmap's proportions. A null icon when the bitmap is null.
QIcon PictureIcon(const QImage& bitmap, const QString& svgPath);

}  // namespace vexa
