// About Vexa: the program's icon and logo, its name and version.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QPixmap>

namespace vexa::dialogs {

// The one version of the program, from the build (project() in CMakeLists.txt).
inline constexpr char kVersion[] = VEXA_VERSION;

class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace vexa::dialogs

namespace vexa {

// The program's icon (for its windows too); the About box's pictures, the
// icon at 48 pixels and the logo (bitmap 204), at an output's device pixel
// ratio (drawn from their SVG unless 1).
constexpr int kBmpLogo = 204;
QIcon VexaIcon();
QPixmap VexaIconPicture(qreal devicePixelRatio = 1.0);
QPixmap VexaLogo(qreal devicePixelRatio = 1.0);

}  // namespace vexa
