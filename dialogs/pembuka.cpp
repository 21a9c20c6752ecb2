/*
 * Lays out the home view as a column: a fixed-height band, then the picture taking all spare
 * height, then a second band. FormShow() fills the bands from Form111's installation identity.
 * Both showing and every resize refit the band type, because the fitting size depends on each
 * label's text and current width.
 */
#include "pembuka.h"

#include "FittedBandText.h"
#include "ScaledImage.h"

#include "Instances.h"
#include "zqu111.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *makeBand(QWidget *parent, const char *name, Qt::Alignment vertical)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    QFont f("Garamond");
    f.setBold(true);
    f.setPixelSize(TForm1_pembuka::BandPixelSize);
    label->setFont(f);
    label->setStyleSheet("color: maroon; background: transparent;");
    label->setAlignment(Qt::AlignHCenter | vertical);
    // A long text wraps and, where it must, gets smaller type (fitBands); it never widens
    // the view.
    label->setWordWrap(true);
    // An Ignored width lets the layout narrow the band below its text's width. The fixed height
    // keeps each band at BandHeight while the picture takes the rest.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setFixedHeight(TForm1_pembuka::BandHeight);
    return label;
}

} // namespace

TForm1_pembuka::TForm1_pembuka(QWidget *parent)
    : ModuleView(parent)
{
    setObjectName("Form1_pembuka");
    JvLabel1 = makeBand(this, "JvLabel1", Qt::AlignBottom);
    // This text shows until FormShow() replaces it with the installation's name.
    JvLabel1->setText("Zidazu Dirodud");
    JvLabel2 = makeBand(this, "JvLabel2", Qt::AlignTop);
    JvImage1 = new ScaledImage(this);
    JvImage1->setObjectName("JvImage1");
    JvImage1->setPixmap(QPixmap(":/images/pembuka.png"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(JvLabel1);
    layout->addWidget(JvImage1, 1);
    layout->addWidget(JvLabel2);
}

void TForm1_pembuka::FormShow()
{
    JvLabel1->setText(Form111->institutionName());
    JvLabel2->setText(Form111->institutionAddress());
    fitBands();
}

void TForm1_pembuka::resizeEvent(QResizeEvent *event)
{
    ModuleView::resizeEvent(event);
    fitBands();
}

void TForm1_pembuka::fitBands()
{
    // The designed size is passed each time, so a band whose window grew gets back its larger
    // type.
    for (QLabel *band : {JvLabel1, JvLabel2})
        bandtext::fitLabel(band, BandPixelSize, SmallestBandPixelSize);
}
