#pragma once

// What the fee view's tests share: the grid read as shown, a period picked as a user would,
// a script run while the preview is open, each reload logged, and the locale dates and
// numbers are checked in.

#include "FeeFixture.h"
#include "PdfText.h"

#include "FeeChartView.h"
#include "FeeGridModel.h"
#include <display/DisplayFormat.h>
#include "GridColumnLayout.h"
#include "Instances.h"
#include "dmlaporan.h"
#include "feerawatu.h"
#include "frxu.h"
#include "zqu111.h"

#include "fb/DataSet.h"
#include "fb/Database.h"
#include "messaging/TcpMessagingClient.h"
#include "storage/XmlFileStorage.h"

#include <report/ReportPreview.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QMessageBox>
#include <QtTest>

// The grid as shown: one line per row, cells joined with "|".
inline QStringList gridText(const QTableView &grid)
{
    QStringList lines;
    const QAbstractItemModel *model = grid.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        lines << cells.join('|');
    }
    return lines;
}

inline QString shortDate(int y, int m, int d) { return display::dateText(QDate(y, m, d)); }

// Whether the view's reads came within the deadline: the grid's period and the chart's months.
inline bool readsCame(TForm1_feeRawat &view)
{
    return QTest::qWaitFor([&view] { return !view.isReadingPeriod() && !view.chartFee->isLoading(); }, 20000);
}

// Picks March 2024 the way a user would: the month from the list, the year typed over; and
// waits for it to be shown.
inline void showMarch2024(TForm1_feeRawat &view)
{
    view.JvComboBox1->setCurrentIndex(2);
    view.JvSpinEdit1->setValue(2024);
    QVERIFY(readsCame(view));
}

// Runs script once the preview's modal loop runs and closes the preview afterwards, so the
// print handler always returns. The preview opens when the printed month's read has come:
// it is looked for until then.
inline void whilePreviewIsOpen(const std::function<void(report::ReportPreview *)> &script)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, script] {
        auto *preview = qobject_cast<report::ReportPreview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        poll->stop();
        poll->deleteLater();
        struct Closer {
            report::ReportPreview *preview;
            ~Closer() { preview->reject(); }
        } closer{preview};
        script(preview);
    });
    poll->start();
}

// Prints as the clerk does and waits for all that follows: the month's read, the preview
// (closed by whilePreviewIsOpen) and the read again after it.
inline bool printAndWait(TForm1_feeRawat &view)
{
    view.btn_cetak->click();
    return readsCame(view);
}

// The period of each reload shown, as its heading names it.
struct ReloadLog {
    ReloadLog()
    {
        QObject::connect(Form1_frx->qfeerawat.get(), &fb::DataSet::opened, &context, [this] {
            const fb::DataSet &heading = *Form1_frx->qrentangthbl;
            periods << QString("%1/%2").arg(heading.fieldText("TAHUN"), heading.fieldText("BULAN"));
        });
    }
    QObject context;
    QStringList periods;
};

// Dates and numbers are checked as shown in the English (United States) locale.
class FeeViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};
