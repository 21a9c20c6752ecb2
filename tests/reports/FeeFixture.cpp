/*
 * Builds a fresh database holding feeSalesSql()'s sales plus any extra script, records guard error
 * reports into errors, starts the messaging test server, and creates and shows the fee view. The
 * error sink captures the fixture, so the destructor deletes the view first and clears the sink
 * last.
 */
#include "FeeFixture.h"

#include "Instances.h"
#include "dmlaporan.h"
#include "feerawatu.h"
#include "frxu.h"

#include "guard/Guard.h"
#include "messaging/TcpMessagingClient.h"

#include <QDate>
#include <QTest>
#include <stdexcept>

QString feeSalesSql(const QDate &today)
{
    QString sql = QStringLiteral("sql:");
    const auto sale = [&sql](const QDate &d, const QString &kode, const QString &fee) {
        // kode and fee go in unquoted, so callers pass quoted codes or the SQL word null.
        sql += QStringLiteral("insert into jual (jual_kode, tanggal, tahun, bulan, fee_rawat) values (%1, '%2', %3, %4, %5);\n")
                   .arg(kode, d.toString(Qt::ISODate))
                   .arg(d.year())
                   .arg(d.month())
                   .arg(fee);
    };
    // Inserted out of date order: the statement orders them.
    sale({2024, 3, 10}, "'C1'", "1234567");
    sale({2024, 3, 2}, "'A1'", "1000");
    sale({2024, 3, 2}, "'A2'", "2500.50");
    sale({2024, 3, 2}, "null", "700");  // counted in no JML, yet its fee is summed
    sale({2024, 3, 5}, "'B1'", "null"); // a day whose fees are all null
    sale({2024, 4, 1}, "'D1'", "5");
    sale({2023, 3, 3}, "'E1'", "9");
    sale(today, "'T1'", "100");
    sale(today, "'T2'", "150");
    return sql + QStringLiteral("commit;\n");
}

// today is set before shell reads it, as the header declares today first.
FeeFixture::FeeFixture(const QStringList &extraSql, const ConnectionFileValues &file)
    : today(QDate::currentDate())
    , shell(QStringList{feeSalesSql(today)} + extraSql, file)
{
    guard::setErrorSink([this](const QString &message) { errors << message; });
    if (!messaging.listen())
        throw std::runtime_error("the messaging test server cannot listen");
}

FeeFixture::~FeeFixture()
{
    deleteView();
    guard::setErrorSink({});
}

TForm1_feeRawat *FeeFixture::showView(quint16 messagingPort)
{
    // Only one view exists at a time; any earlier one is deleted first.
    deleteView();
    view = new TForm1_feeRawat;
    // A port of 0 selects the fixture's own messaging server.
    view->ctcp->setPort(messagingPort ? messagingPort : messaging.port());
    view->resize(800, 600);
    view->show();
    view->FormShow();
    // Shown as the clerk first sees it: with the month's rows.
    if (!QTest::qWaitFor([this] { return !view->isReadingPeriod(); }, 20000))
        throw std::runtime_error("the fee view's first read did not come");
    return view;
}

void FeeFixture::deleteView()
{
    delete view;
    view = nullptr;
}
