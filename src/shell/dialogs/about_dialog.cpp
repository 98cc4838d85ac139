#include "shell/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "draw/draw_bitmaps.h"

namespace vexa {
namespace {

// A picture at an output's device pixel ratio: its bitmap at 1× (the look
// it has always had), else drawn from its SVG at the output's pixels; the
// same size in device-independent pixels either way.
QPixmap Sharp(QPixmap bitmap, const QString& svg, qreal devicePixelRatio) {
    QSvgRenderer renderer(svg);
    if (devicePixelRatio == 1.0 || bitmap.isNull() || !renderer.isValid()) return bitmap;
    QImage image((bitmap.deviceIndependentSize() * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
    p.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(std::move(image));
}

}  // namespace

QIcon VexaIcon() {
    // Loading a numbered bitmap registers the program's pictures.
    LoadBitmapResource(kBmpLogo);
    QIcon icon;
    // With both sizes in the icon, Qt can pick the nearer one for each use instead of scaling a
    // single picture; the dialog asks for 48 by 48.
    icon.addFile(QStringLiteral(":/bitmaps/icon2_32.png"));
    icon.addFile(QStringLiteral(":/bitmaps/icon2_48.png"));
    return icon;
}

QPixmap VexaIconPicture(qreal devicePixelRatio) {
    return Sharp(VexaIcon().pixmap(QSize(48, 48), 1.0), QStringLiteral(":/bitmaps/icon.svg"), devicePixelRatio);
}

QPixmap VexaLogo(qreal devicePixelRatio) {
    // Straight from the resource: the numbered bitmaps are flattened onto
    // white, and the logo keeps its clear background on the dialog.
    LoadBitmapResource(kBmpLogo);
    return Sharp(QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(kBmpLogo)), QStringLiteral(":/bitmaps/logo.svg"),
                 devicePixelRatio);
}

}  // namespace vexa

namespace vexa::dialogs {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Vexa"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("icon"));
    const qreal dpr = devicePixelRatioF();
    icon->setPixmap(VexaIconPicture(dpr));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(VexaLogo(dpr));

    auto* name = new QLabel(QStringLiteral("Vexa"));
    name->setObjectName(QStringLiteral("product"));
    QFont big = name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    name->setFont(big);
    auto* version = new QLabel(tr("Version  %1").arg(QLatin1String(kVersion)));
    version->setObjectName(QStringLiteral("versionLine"));
    auto* line = new QLabel(tr("Read the score, play the keys: sight reading at the MIDI keyboard."));
    line->setObjectName(QStringLiteral("tagLine"));
    line->setWordWrap(true);
    // The bare version number, kept as a text of its own but not shown.
    auto* hidden = new QLabel(QLatin1String(kVersion));
    hidden->setObjectName(QStringLiteral("version"));
    hidden->hide();

    auto* texts = new QVBoxLayout;
    texts->addWidget(logo);
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addSpacing(fontMetrics().lineSpacing() / 2);
    texts->addWidget(line);
    texts->addWidget(hidden);

    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    body->addSpacing(fontMetrics().averageCharWidth() * 2);
    body->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    line->setMaximumWidth(std::max(VexaLogo().width(), fontMetrics().averageCharWidth() * 40));
}

}  // namespace vexa::dialogs
