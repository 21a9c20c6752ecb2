#pragma once

// What the fee view's tests share: the grid read as shown, a period picked as a user would,
// a script run while the preview is open, each reload logged, and the locale dates and
// numbers are checked in.

#include "FeeFixture.h"
#include "PdfText.h"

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

// Picks March 2024 the way a user would: the month from the list, the year typed over.
inline void showMarch2024(TForm1_feeRawat &view)
{
    view.JvComboBox1->setCurrentIndex(2);
    view.JvSpinEdit1->setValue(2024);
}

// Runs script once the preview's modal loop runs and closes the preview afterwards, so the
// print handler always returns.
inline void whilePreviewIsOpen(const std::function<void(report::ReportPreview *)> &script)
{
    QTimer::singleShot(0, [script] {
        auto *preview = qobject_cast<report::ReportPreview *>(QApplication::activeModalWidget());
        struct Closer {
            report::ReportPreview *preview;
            ~Closer()
            {
                if (preview)
                    preview->reject();
            }
        } closer{preview};
        QVERIFY(preview);
        script(preview);
    });
}

// The months of each reload, as the year and month boxes gave them.
struct ReloadLog {
    explicit ReloadLog(TForm1_feeRawat &view)
    {
        QObject::connect(Form1_frx->qfeerawat.get(), &fb::DataSet::opened, &context, [this, &view] {
            periods << QString("%1/%2").arg(view.JvSpinEdit1->value()).arg(view.selectedMonth());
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
