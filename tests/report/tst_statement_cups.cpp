// The fee statement printed as in a pharmacy: the preview's Print, the print dialog
// accepted on a real CUPS queue (QPrinter in its native format, not a file), and the page
// the queue produced read back. The queue is a cups-pdf printer that scripts/test.sh sets
// up (scripts/common.sh, prepare_print_queue); it writes each job as a PDF into
// /var/spool/cups-pdf/<queue>/<account>/. A stopped queue and one that rejects jobs are
// reported to the person printing, and nothing waits on them.

#include "PdfText.h"

#include <FeeRawatReport.h>
#include <guard/Guard.h>
#include <report/PdfExport.h>
#include <report/PrintQueue.h>
#include <report/ReportBuilder.h>
#include <report/ReportPreview.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cups/cups.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString queue = qEnvironmentVariable("TARVEN_TEST_PRINTER", QStringLiteral("TarvenPDF"));

const feerawat::FeeRawatHeader header{QStringLiteral("Apotek Antrian Cetak"), QStringLiteral("Jl. Printer No. 5"),
                                      QStringLiteral("Oktober"), 2026};
const QList<feerawat::FeeRawatRow> rows{{QDate(2026, 10, 1), 3, 4500.0},
                                        {QDate(2026, 10, 5), 12, 1234567.0},
                                        {QDate(2026, 10, 20), 1500, std::nullopt}};
const QString period = QStringLiteral("Periode Penjualan : Oktober - 2026");
const QString total = QStringLiteral("Total 1,515 1,239,067");

QString accountName()
{
    const passwd *entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QString spoolDir() { return QStringLiteral("/var/spool/cups-pdf/%1/%2").arg(queue, accountName()); }

struct Job {
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    QString title;
};

// This account's jobs on the queue, done ones included (CUPS keeps their history).
QList<Job> myJobs()
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 1, CUPS_WHICHJOBS_ALL);
    QList<Job> found;
    for (int i = 0; i < count; ++i)
        found.append({jobs[i].id, jobs[i].state, QString::fromUtf8(jobs[i].title)});
    cupsFreeJobs(count, jobs);
    return found;
}

std::optional<Job> jobTitled(const QString &title)
{
    std::optional<Job> found;
    for (const Job &job : myJobs()) {
        if (job.title == title)
            found = job;
    }
    return found;
}

// The PDF cups-pdf wrote for the job: its name ends in "job_<id>.pdf".
QString pdfOfJob(int id)
{
    const QStringList files =
        QDir(spoolDir()).entryList({QStringLiteral("*job_%1.pdf").arg(id)}, QDir::Files, QDir::Time);
    return files.isEmpty() ? QString() : QDir(spoolDir()).filePath(files.first());
}

bool runQueueCommand(const QString &program, const QStringList &args, QString *error = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    const bool ok = process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    if (!ok && error)
        *error = program + QLatin1Char(' ') + QString::fromLocal8Bit(process.readAll());
    return ok;
}

// Accepts the print dialog as it is set (the queue the printer names) from a timer: the
// dialog runs its own event loop inside the Print button's handler.
class PrintDialogAccepter : public QObject {
public:
    PrintDialogAccepter()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                timer_.stop();
                dialog->accept();
                accepted_ = true;
            }
        });
        timer_.start(10);
    }
    bool accepted() const { return accepted_; }

private:
    QTimer timer_;
    bool accepted_ = false;
};

} // namespace

class StatementCupsTest : public QObject {
    Q_OBJECT

    QStringList reported_; // what the error guard showed

    // Opens the statement's preview on the queue, presses Print and accepts the dialog;
    // returns once the preview's Print handler has returned.
    void printStatement(const QString &documentName, qint64 *elapsedMs = nullptr)
    {
        report::ReportPreview preview(feerawat::frxReport1_feeRawat(), feerawat::feeRawatData(header, rows));
        preview.setDocumentName(documentName);
        preview.printer().setPrinterName(queue);
        preview.show();
        QTRY_VERIFY(preview.isVisible());
        PrintDialogAccepter accepter;
        QElapsedTimer clock;
        clock.start();
        preview.findChild<QToolButton *>(QStringLiteral("printButton"))->click();
        if (elapsedMs)
            *elapsedMs = clock.elapsed();
        QVERIFY(accepter.accepted());
        // The dialog left the printer on the queue, printing natively, not into a file.
        QCOMPARE(preview.printer().printerName(), queue);
        QCOMPARE(preview.printer().outputFormat(), QPrinter::NativeFormat);
        QVERIFY(preview.printer().outputFileName().isEmpty());
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        if (QPrinterInfo::printerInfo(queue).isNull())
            QSKIP(qPrintable(QStringLiteral("no CUPS print queue \"%1\" on this machine (scripts/test.sh sets it "
                                            "up: prepare_print_queue in scripts/common.sh)")
                                 .arg(queue)));
        guard::setErrorSink([this](const QString &message) { reported_.append(message); });
    }

    void init() { reported_.clear(); }

    void cleanupTestCase() { guard::setErrorSink({}); }

    void statementComesOutOfTheQueue()
    {
        QVERIFY2(report::printQueueProblem(queue).isEmpty(), qPrintable(report::printQueueProblem(queue)));
        const QString documentName =
            QStringLiteral("Fee Rawat Oktober 2026 %1").arg(QDateTime::currentMSecsSinceEpoch());
        printStatement(documentName);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(reported_.isEmpty(), qPrintable(reported_.join('\n')));

        std::optional<Job> job;
        QVERIFY2(QTest::qWaitFor([&] {
                     job = jobTitled(documentName);
                     return job && job->state >= IPP_JSTATE_CANCELED;
                 }, 120000),
                 "the queue did not finish the job");
        QCOMPARE(job->state, IPP_JSTATE_COMPLETED);
        QString pdf;
        QVERIFY2(QTest::qWaitFor([&] { return !(pdf = pdfOfJob(job->id)).isEmpty(); }, 30000),
                 qPrintable("no PDF of job " + QString::number(job->id) + " in " + spoolDir()));
        const auto removePdf = qScopeGuard([&] { QFile::remove(pdf); });

        // The page as printed: the period and the total of the statement.
        const QString printed = pdfPagesText(pdf).join(QLatin1Char('\n')).simplified();
        QVERIFY2(printed.contains(period), qPrintable(printed));
        QVERIFY2(printed.contains(total), qPrintable(printed));
        QVERIFY2(printed.contains(header.institusi), qPrintable(printed));
    }

    void queueThatCannotPrintIsReported_data()
    {
        QTest::addColumn<QString>("stopCommand");
        QTest::addColumn<QString>("restartCommand");
        QTest::addColumn<QString>("said");
        QTest::newRow("stopped") << "cupsdisable" << "cupsenable" << "sedang dihentikan";
        QTest::newRow("rejecting") << "cupsreject" << "cupsaccept" << "menolak pekerjaan cetak";
    }

    void queueThatCannotPrintIsReported()
    {
        QFETCH(QString, stopCommand);
        QFETCH(QString, restartCommand);
        QFETCH(QString, said);
        const QString reason = QStringLiteral("Kertas habis %1").arg(stopCommand);
        QString error;
        if (!runQueueCommand(stopCommand, {QStringLiteral("-r"), reason, queue}, &error))
            QSKIP(qPrintable("this account cannot change the queue's state: " + error));
        auto restart = qScopeGuard([&] { runQueueCommand(restartCommand, {queue}); });
        QVERIFY(QTest::qWaitFor([&] { return !report::printQueueProblem(queue).isEmpty(); }, 10000));

        const qsizetype jobsBefore = myJobs().size();
        qint64 elapsedMs = 0;
        printStatement(QStringLiteral("Fee Rawat %1").arg(stopCommand), &elapsedMs);
        if (QTest::currentTestFailed())
            return;
        // The queue's state is read before anything is sent, so Print returns without waiting
        // on the queue; the bound only catches a handler that waits for a job to go (which
        // a stopped queue never lets happen). How fast it returns is measured in bench/.
        qInfo("Print returned after %lld ms", elapsedMs);
        QVERIFY2(elapsedMs < 60000, qPrintable(QString::number(elapsedMs)));
        // One message naming the queue, its state, the reason given and what to do.
        QCOMPARE(reported_.size(), 1);
        const QString message = reported_.first();
        for (const QString &part : {queue, said, reason, QStringLiteral("pengaturan printer")})
            QVERIFY2(message.contains(part), qPrintable(message));
        // Nothing was left waiting in the queue.
        QCOMPARE(myJobs().size(), jobsBefore);
    }

    // Qt's print engine reports success for a job the queue refused; the refusal is read
    // back from CUPS after the fact (the queue may start rejecting between the check and
    // the job).
    void refusedJobIsSeenAfterSending()
    {
        QString error;
        if (!runQueueCommand(QStringLiteral("cupsreject"), {queue}, &error))
            QSKIP(qPrintable("this account cannot change the queue's state: " + error));
        auto restart = qScopeGuard([&] { runQueueCommand(QStringLiteral("cupsaccept"), {queue}); });

        report::ReportBuilder builder(feerawat::frxReport1_feeRawat(), feerawat::feeRawatData(header, rows));
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        printer.setDocName(QStringLiteral("Fee Rawat refused"));
        QVERIFY(report::printPages(builder.buildAll(), printer));
        QCOMPARE(cupsLastError(), IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS);
        QVERIFY(!report::lastJobRefusal().isEmpty());
    }
};

QTEST_MAIN(StatementCupsTest)
#include "tst_statement_cups.moc"
