#include "shell/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "draw/draw_bitmaps.h"

namespace vexa {

QIcon VexaIcon() {
    // Loading a numbered bitmap registers the program's pictures.
    LoadBitmapResource(kBmpLogo);
    QIcon icon;
    icon.addFile(QStringLiteral(":/bitmaps/icon2_32.png"));
    icon.addFile(QStringLiteral(":/bitmaps/icon2_48.png"));
    return icon;
}

QPixmap VexaLogo() {
    // Straight from the resource: the numbered bitmaps are flattened onto
    // white, and the logo keeps its clear background on the dialog.
    LoadBitmapResource(kBmpLogo);
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(kBmpLogo));
}

}  // namespace vexa

namespace vexa::dialogs {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Vexa"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(VexaIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(VexaLogo());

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
