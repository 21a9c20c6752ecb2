/*
 * Builds the fixed-height framed strip at the top of a read-only view, with the close button on
 * the left and the title in bold 21-pixel Calibri. The button is handed back through closeButton
 * so that the caller can connect its click.
 */
#include "ViewTitleStrip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int Margin = 3;
constexpr int StripHeight = 70;
constexpr int IconSize = 64;
} // namespace

QFrame *viewTitleStrip(QWidget *parent, const QString &title, QToolButton *&closeButton)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName("JvPanel2");
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setFixedHeight(StripHeight);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(Margin, 0, Margin, 0);
    closeButton = new QToolButton(strip);
    closeButton->setObjectName("btn_close");
    closeButton->setFixedSize(IconSize, IconSize);
    closeButton->setIcon(QIcon(":/images/close.png"));
    // The icon is 8 pixels smaller than the button, 56 in 64, which leaves a small border around
    // it.
    closeButton->setIconSize(QSize(IconSize - 8, IconSize - 8));
    closeButton->setToolTip("close");
    auto *label = new QLabel(title, strip);
    label->setObjectName("JvLabel2");
    QFont font("Calibri");
    font.setBold(true);
    font.setPixelSize(21);
    label->setFont(font);
    row->addWidget(closeButton, 0, Qt::AlignVCenter);
    // Stretch 1 gives the title all the remaining width, so the button keeps its fixed size at the
    // left.
    row->addWidget(label, 1, Qt::AlignVCenter);
    return strip;
}
