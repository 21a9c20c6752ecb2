#include "FeeChartView.h"

#include "display/MonthNames.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLocale>
#include <QValueAxis>
#include <algorithm>

// The name's first three letters above the year: at the view's designed size a category is
// about 45 px wide, where "September" was cut to "Se…"; three letters tell every month of
// the list apart (Jan, Feb, … Agu, … Des) and fit whole, and the title names the month in full.
QString FeeChartView::monthLabel(const MonthlyFee &m) const
{
    return QStringLiteral("%1<br>%2").arg(display::monthName(m.bulan).left(3).toHtmlEscaped()).arg(m.tahun);
}

FeeChartView::FeeChartView(QWidget *parent)
    : QChartView(parent)
{
    setObjectName("chartFee");
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(260, 220);
    rebuild(QString());
}

void FeeChartView::showMonths(const QList<MonthlyFee> &months)
{
    loading_ = false;
    months_ = months;
    if (months.isEmpty()) {
        rebuild(QStringLiteral("Fee per bulan: pilih bulan yang ada"));
        return;
    }
    rebuild(QStringLiteral("Fee per bulan s.d. %1 %2")
                .arg(display::monthName(months.last().bulan))
                .arg(months.last().tahun));
}

void FeeChartView::showLoading(int tahun, int bulan)
{
    loading_ = true;
    months_.clear();
    rebuild(QStringLiteral("Memuat fee per bulan s.d. %1 %2").arg(display::monthName(bulan)).arg(tahun));
}

void FeeChartView::showFailure(const QString &message)
{
    loading_ = false;
    months_.clear();
    rebuild(QStringLiteral("Grafik fee tidak dapat dibaca: %1").arg(message));
}

// A chart is rebuilt whole: the old one (with its series and axes) goes with setChart.
void FeeChartView::rebuild(const QString &title)
{
    auto *chart = new QChart;
    // A chart title renders markup; a server's message in it must show as it stands.
    title_ = title;
    chart->setTitle(title.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setLocalizeNumbers(true); // amounts with the locale's thousands separators
    chart->legend()->setAlignment(Qt::AlignBottom);
    if (!months_.isEmpty()) {
        auto *current = new QBarSet(QStringLiteral("Bulan itu"));
        current->setObjectName("barsCurrent");
        auto *before = new QBarSet(QStringLiteral("Setahun sebelumnya"));
        before->setObjectName("barsYearBefore");
        QStringList labels;
        double highest = 0;
        for (const MonthlyFee &m : std::as_const(months_)) {
            *current << m.fee;
            *before << m.feeYearBefore;
            labels << monthLabel(m);
            highest = std::max({highest, m.fee, m.feeYearBefore});
        }
        auto *series = new QBarSeries;
        series->append(current);
        series->append(before);
        chart->addSeries(series);
        auto *months = new QBarCategoryAxis;
        months->append(labels);
        // A smaller face, so that more of the long names fit whole under their bars.
        QFont labelFont = months->labelsFont();
        labelFont.setPixelSize(10);
        months->setLabelsFont(labelFont);
        chart->addAxis(months, Qt::AlignBottom);
        series->attachAxis(months);
        auto *values = new QValueAxis;
        values->setRange(0, highest > 0 ? highest * 1.1 : 10);
        values->setLabelFormat(QStringLiteral("%.0f"));
        values->setTickCount(5);
        chart->addAxis(values, Qt::AlignLeft);
        series->attachAxis(values);
    }
    QChart *old = this->chart();
    setChart(chart);
    delete old;
}
