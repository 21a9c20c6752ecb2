#pragma once

#include "FeePeriodReading.h"
#include "ModuleView.h"

#include <memory>

class FeeChartView;
class FeeGridModel;
class FormStorage;
class QComboBox;
class QLabel;
class QSpinBox;
class QSplitter;
class QTableView;
class QToolButton;

namespace fb {
class BackgroundReader;
class Error;
} // namespace fb

namespace messaging {
class TcpMessagingClient;
}

// The monthly maintenance-fee view: per day of the chosen month, the number of sales and
// the sum of their application fee, printable as a statement.
class TForm1_feeRawat : public ModuleView {
    Q_OBJECT
public:
    static constexpr quint16 messagingPort = 15754;

    explicit TForm1_feeRawat(QWidget *parent = nullptr);
    // Keeps the grid's column layout in the session store and leaves the room.
    ~TForm1_feeRawat() override;

    void FormShow() override;

    // The month number the reload sends: the month box's item matching its text, from 1;
    // 0 when the typed text names no month.
    int selectedMonth() const;

    bool siap = false; // ready: changes of year or month reload only once this is set
    // A read of the grid's period is under way (the chart says its own: chartFee->isLoading()).
    bool isReadingPeriod() const;

    QSpinBox *JvSpinEdit1 = nullptr;   // year
    QComboBox *JvComboBox1 = nullptr;  // month name
    QTableView *grid1 = nullptr;
    QSplitter *splitData = nullptr;   // the grid above, the chart below
    FeeChartView *chartFee = nullptr; // the monthly sums of the year up to the chosen month
    QLabel *lblStatus = nullptr;        // "Memuat …" while the period is read, or why no rows show
    QToolButton *btn_grafik = nullptr;  // shows the chart below the grid (folded at first)
    QToolButton *btn_cetak = nullptr;
    QToolButton *btn_close = nullptr;
    messaging::TcpMessagingClient *ctcp = nullptr;
    std::unique_ptr<FormStorage> JvFormStorage1;

public slots:
    void JvSpinEdit1Change();
    void JvComboBox1Change();
    void btn_cetakClick();
    void btn_closeClick();
    void FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    QWidget *buildTitleStrip();
    QWidget *buildButtonColumn();
    QWidget *buildMainArea();
    void followSelectedRow();
    void keepGridLayout();
    void isiPeriode();
    // Reads the period the boxes show for the grid, then the chart's months; `opening`: the
    // view's first read, whose failure leaves it not ready.
    void bukaData(bool opening = false);
    FeePeriod boxesPeriod() const;
    void readPeriod(bool opening);
    void showPeriodRows(const FeePeriod &period, const FeePeriodRows &rows);
    void showPeriodFailure(const fb::Error &error, bool opening);
    void periodChanged();
    void sayStatus(const QString &text);
    void refuseUnlessBoxesPeriodShown() const;
    void showChart(bool shown);
    void printShownPeriod();
    void rereadAfterPrint();
    // Shows the chart's monthly sums for the year and month boxes: from what the session
    // keeps, or (with `read`) read off the window's thread while the chart says it loads;
    // without, the chart only says it loads. A failure is said in the chart itself, never
    // as a box on every keystroke.
    void refreshChart(bool read);
    void chartAfterGrid();
    void reportHeadingError();
    // Why the typed month cannot be printed: it names no month of the list.
    QString unknownMonthReason() const;

    FeeGridModel *gridModel_ = nullptr;
    fb::BackgroundReader *reader_ = nullptr;
    bool printWanted_ = false; // print once the period being read has come
    QString reportedHeadingError_;
};
