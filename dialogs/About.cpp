/*
 * Builds the fixed-size about box by hand: a bevelled panel holds the stretched program picture, a
 * title label and the version label, and an OK button below accepts the box. Each show refreshes
 * the version text from the "versi" value of Form111->storageUmum, so Form111 must exist before
 * the box is shown. Esc is swallowed, and a background picture is tiled under the children.
 */
#include "About.h"

#include "BevelPanel.h"
#include "ScaledImage.h"

#include "Instances.h"
#include "zqu111.h"

#include "widgets/FormFont.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("AboutBox");
    widgets::setFormFont(this, "Trebuchet MS", 10);
    setFixedSize(618, 303);
    // It is loaded once; a missing resource leaves it null, and paintEvent then draws no tiles.
    backgroundTile_ = QPixmap(":/images/about-tile.png");

    auto *panel = new BevelPanel(this);
    panel->setObjectName("Panel1");
    panel->setGeometry(8, 8, 600, 241);
    // The panel is filled with its palette's colour, so the tiled dialog background does not show
    // through it.
    panel->setAutoFillBackground(true);

    ProgramIcon = new ScaledImage(panel);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setGeometry(2, 2, 215, 237);
    ProgramIcon->setPixmap(QPixmap(":/images/about.png"));
    ProgramIcon->setKeepAspectRatio(false); // stretched to fill its box

    JvgLabel1 = new QLabel(panel);
    JvgLabel1->setObjectName("JvgLabel1");
    JvgLabel1->setGeometry(308, 11, 285, 22);
    JvgLabel1->setAlignment(Qt::AlignCenter);
    QFont title("Calibri");
    title.setBold(true);
    title.setPixelSize(19);
    JvgLabel1->setFont(title);

    Label2 = new QLabel(panel);
    Label2->setObjectName("Label2");
    Label2->setGeometry(308, 39, 285, 37);
    Label2->setAlignment(Qt::AlignCenter);
    QFont version("Trebuchet MS");
    version.setBold(true);
    Label2->setFont(version);
    Label2->setStyleSheet("color: black;");

    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(271, 258, 75, 31);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// The value is read at each show, so the text follows any later change to versi.
void TAboutBox::FormShow() { Label2->setText("versi :\n" + Form111->storageUmum.value("versi").toString()); }

void TAboutBox::showEvent(QShowEvent *event)
{
    // The text is set before the base class shows the box, so the first paint already has it.
    FormShow();
    QDialog::showEvent(event);
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // The box has no cancel button: Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        // The event is accepted and not passed on, because QDialog would otherwise reject the
        // dialog on Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::paintEvent(QPaintEvent *event)
{
    // The background picture, tiled over the whole client area.
    QPainter p(this);
    if (!backgroundTile_.isNull())
        p.drawTiledPixmap(rect(), backgroundTile_);
    QDialog::paintEvent(event);
}
