#pragma once

#include "MonthlyFeeSums.h"

#include <QChartView>

class QBarSet;

// The fee over the months: for each of the twelve months up to the chosen one a bar of its
// fee sum, with the same month of the year before beside it. A failed read is said in the
// chart's title, with no bars, so a stale chart never looks current.
class FeeChartView : public QChartView {
    Q_OBJECT
public:
    explicit FeeChartView(QWidget *parent = nullptr);

    void showMonths(const QList<MonthlyFee> &months);
    void showFailure(const QString &message);
    // The read of the months up to this one is under way: no bars, and the title says so.
    void showLoading(int tahun, int bulan);
    bool isLoading() const { return loading_; }

    const QList<MonthlyFee> &months() const { return months_; }
    // The title as written, before it is escaped for the chart (which renders markup).
    QString title() const { return title_; }

private:
    void rebuild(const QString &title);
    QString monthLabel(const MonthlyFee &m) const;

    bool loading_ = false;
    QList<MonthlyFee> months_;
    QString title_;
};
