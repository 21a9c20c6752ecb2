/*
 * Tests the modal report preview of the fee statement end to end. Each test builds a BandReport
 * from the fee layout and some day rows, queues a script with whilePreviewIsOpen, then calls
 * showReport, which runs the preview's modal loop until the script's closer rejects the preview.
 * Inside the script, the preview's tools are found and driven by object name. Any nested modal
 * dialog is answered from a timer, because it runs its own event loop inside the click that opened
 * it. Afterwards the test checks what the report kept or what was written to disk, and some tests
 * call ReportBuilder, pagesInRange or writePdf without any window.
 */
#include "MessageBoxAnswerer.h"
#include "PdfText.h"

#include <FeeRawatReport.h>
#include <report/BandReport.h>
#include <report/PageView.h>
#include <report/PdfExport.h>
#include <report/ReportBuilder.h>
#include <report/ReportPreview.h>
#include <report/StatementFormat.h>
#include <display/DisplayFormat.h>
#include <files/SaveFileDialog.h>
#include <guard/Guard.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

using report::ReportPreview;

namespace {

// Builds one row per day from 1 January 2026, where row i has count i + 1 and amount 1000 * (i +
// 1); for days = 3 that gives (1 Jan, 1, 1000), (2 Jan, 2, 2000) and (3 Jan, 3, 3000). The tests
// rely on 100 rows making three pages, 60 making two, and 1 or 3 making one.
report::BandReport feeReport(int days)
{
    QList<feerawat::FeeRawatRow> rows;
    for (int i = 0; i < days; ++i)
        rows.append({QDate(2026, 1, 1).addDays(i), i + 1, 1000.0 * (i + 1)});
    report::BandReport report(feerawat::frxReport1_feeRawat());
    report.setData(feerawat::feeRawatData({"Apotek", "Jl. Satu", "Januari", 2026}, rows));
    return report;
}

// Runs the script once the preview's modal loop is running, and closes the preview
// afterwards whatever the script's checks found, so showReport always returns.
void whilePreviewIsOpen(const std::function<void(ReportPreview *)> &script)
{
    // A zero timer fires only once an event loop runs, and here that loop is the one showReport
    // starts, so the active modal widget is then the preview.
    QTimer::singleShot(0, [script] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        // Closer's destructor runs however the lambda returns, including the early return of a
        // failed QVERIFY or QCOMPARE. It first closes any dialog left on top, then rejects the
        // preview, so showReport's loop ends; if preview is null, only the dialog is closed.
        struct Closer {
            ReportPreview *preview;
            ~Closer()
            {
                if (auto *modal = QApplication::activeModalWidget())
                    modal->close();
                if (preview)
                    preview->reject();
            }
        } closer{preview};
        // A failed check here returns from this lambda only; the failure is recorded and the
        // closer still runs.
        QVERIFY(preview);
        script(preview);
    });
}

// Dark pixels of the page as shown: the page's text and rules.
int inkOn(QWidget *view)
{
    // A missing view counts as no ink, so callers' "> 1000" checks fail instead of crashing.
    if (!view)
        return 0;
    const QImage shot = view->grab().toImage();
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            ink += qGray(shot.pixel(x, y)) < 128;
    }
    return ink;
}

// Types the path into the dialog's name box as a person would and accepts. A name chosen
// with selectFile() alone may be replaced by the dialog's suggestion once it has read the
// suggested folder (typed text, in the focused box, never is).
void answerFileDialog(QFileDialog *dialog, const QString &path)
{
    // "fileNameEdit" is the name box of Qt's own, non-native file dialog; with a native dialog the
    // lookup fails and the check below reports it.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setFocus(Qt::OtherFocusReason);
    // QTRY_VERIFY spins the event loop until focus arrives, so the typed name is in the focused
    // box before accepting.
    QTRY_VERIFY(name->hasFocus());
    name->setText(path);
    static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own accept, reached virtually
}

// Answers the next file dialog with path from a timer (the dialog runs its own event loop,
// so the code that opened it cannot answer it), keeping what the dialog suggested.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(const QString &path)
    {
        // Polls every 10 ms and ignores ticks where the top modal is not a file dialog, such as
        // the preview itself. It stops at the first dialog it finds, so each FileDialogAnswer
        // answers exactly one dialog.
        QObject::connect(&timer_, &QTimer::timeout, [this, path] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer_.stop();
            // Read before answering: the file-name part of the dialog's first selected file, or
            // empty when nothing is selected.
            suggested = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialogName = dialog->objectName();
            answerFileDialog(dialog, path);
        });
        // The timer must be running before the click that opens the dialog, since that click
        // blocks in the dialog's exec; the object must stay alive until then, because the lambda
        // captures this.
        timer_.start(10);
    }

    QString suggested;  // the file name the dialog offered
    QString dialogName; // its object name

private:
    QTimer timer_;
};

// A missing button fails with its object name as the message; the QVERIFY2 returns from this
// helper only, so the caller's next check runs and usually fails too.
void click(ReportPreview *preview, const char *name)
{
    auto *button = preview->findChild<QToolButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    button->click();
}

} // namespace

class ReportPreviewTest : public QObject {
    Q_OBJECT

private slots:
    // 100 rows give three pages, added one at a time after the window is up.
    void opensModalMaximizedAndShowsPagesAsTheyArrive()
    {
        report::BandReport report = feeReport(100);
        bool scriptRan = false;
        whilePreviewIsOpen([&](ReportPreview *preview) {
            QVERIFY(preview->isModal());
            QVERIFY(preview->windowState() & Qt::WindowMaximized);
            QCOMPARE(preview->zoom(), 1.0);
            QCOMPARE(preview->findChild<QLabel *>("zoomLabel")->text(), QStringLiteral("100 %"));
            auto *outline = preview->findChild<QListWidget *>("outlineList");
            QVERIFY(outline && outline->isVisible());
            QCOMPARE(outline->width(), 150);
            // Preparation waits for the window to be up.
            QVERIFY(preview->pages().isEmpty());

            // The hook is connected after the empty-pages check, so it sees every page that is
            // added.
            QList<bool> preparingWhenAdded;
            connect(preview, &ReportPreview::pageAdded, preview,
                    [&](int) { preparingWhenAdded.append(preview->isPreparing()); });
            QTRY_VERIFY(!preview->isPreparing());
            QCOMPARE(preview->pages().size(), 3);
            // The preview still counts as preparing when the first two pages are announced, and no
            // longer when the last one is.
            QCOMPARE(preparingWhenAdded, (QList<bool>{true, true, false}));
            QCOMPARE(outline->count(), 3);
            QCOMPARE(preview->currentPage(), 0);
            QVERIFY(inkOn(preview->findChild<report::PageView *>("pageView")) > 1000);

            auto *pageBox = preview->findChild<QSpinBox *>("pageNumberBox");
            click(preview, "nextPageButton");
            QCOMPARE(preview->currentPage(), 1);
            // The page box is 1-based, so index 1 shows as 2.
            QCOMPARE(pageBox->value(), 2);
            click(preview, "priorPageButton");
            QCOMPARE(preview->currentPage(), 0);
            click(preview, "lastPageButton");
            QCOMPARE(preview->currentPage(), 2);
            // On the last page, Next is disabled.
            QVERIFY(!preview->findChild<QToolButton *>("nextPageButton")->isEnabled());
            // A box value of 2 selects page index 1.
            pageBox->setValue(2);
            QCOMPARE(preview->currentPage(), 1);
            outline->setCurrentRow(0);
            QCOMPARE(preview->currentPage(), 0);

            click(preview, "zoomInButton");
            QVERIFY(preview->zoom() > 1.0);
            click(preview, "wholePageButton");
            // Fitting the whole page in the maximized window shrinks the zoom below 100 %.
            QVERIFY(preview->zoom() < 1.0);
            click(preview, "actualSizeButton");
            QCOMPARE(preview->zoom(), 1.0);
            scriptRan = true;
            click(preview, "closeButton");
        });
        report.showReport();
        // scriptRan is set only after every check above it has passed, because a failed check
        // returns from the script early.
        QVERIFY(scriptRan);
        QCOMPARE(report.preparedPages().size(), 3);
        QVERIFY(report.errors().isEmpty());
    }

    void eachShowPreparesAfresh()
    {
        report::BandReport report = feeReport(60);
        // Two rounds on the same report must each end with two prepared pages, not four, so each
        // show starts from scratch.
        for (int round = 0; round < 2; ++round) {
            whilePreviewIsOpen([](ReportPreview *preview) { QTRY_VERIFY(!preview->isPreparing()); });
            report.showReport(true);
            QCOMPARE(report.preparedPages().size(), 2);
        }
    }

    void savesThePreparedPagesAsPdf()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("statement.pdf"));
        report::BandReport report = feeReport(60);
        whilePreviewIsOpen([&](ReportPreview *preview) {
            QTRY_VERIFY(!preview->isPreparing());
            // Created before the click because the click blocks until the dialog it opens is
            // answered.
            FileDialogAnswer answer(path);
            click(preview, "pdfButton");
        });
        report.showReport();
        const QStringList pages = pdfPagesText(path);
        QCOMPARE(pages.size(), 2);
        // The second page carries the footer text "Hal : 2".
        QVERIFY(pages.at(1).contains(QLatin1String("Hal : 2")));
    }

    // "Save as PDF" offers a file named after the statement and writes a ".pdf" file even
    // when the name typed lacks the suffix.
    void saveAsPdfSuggestsANameAndAddsTheSuffix()
    {
        QTemporaryDir dir;
        report::BandReport report = feeReport(3);
        report.setDocumentName(QStringLiteral("Fee Rawat Januari 2026"));
        QString suggested;
        whilePreviewIsOpen([&](ReportPreview *preview) {
            // The typed name "maret" has no suffix; the export must still write "maret.pdf".
            FileDialogAnswer answer(dir.filePath(QStringLiteral("maret")));
            click(preview, "pdfButton");
            // Read after the click returns, when the dialog has been answered.
            suggested = answer.suggested;
        });
        report.showReport();
        QCOMPARE(suggested, QStringLiteral("Fee Rawat Januari 2026.pdf"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("maret.pdf"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("maret"))));
    }

    void suggestedNamesAreSafeFileNames_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Fee Rawat Maret 2024" << "Fee Rawat Maret 2024.pdf";
        QTest::newRow("slash in a month name") << "Fee Rawat Mar/Apr 2024" << "Fee Rawat Mar-Apr 2024.pdf";
        QTest::newRow("no name") << "" << "Laporan.pdf";
    }

    void suggestedNamesAreSafeFileNames()
    {
        QFETCH(QString, document);
        QFETCH(QString, file);
        // The preview is never shown; the suggested name needs no window.
        ReportPreview preview(feerawat::frxReport1_feeRawat(), feeReport(1).data());
        preview.setDocumentName(document);
        QCOMPARE(preview.suggestedPdfName(), file);
    }

    // The find box looks through the placed texts of every page and shows the page.
    void findBoxJumpsToThePageHoldingTheText()
    {
        report::BandReport report = feeReport(100); // three pages
        whilePreviewIsOpen([&](ReportPreview *preview) {
            auto *box = preview->findChild<QLineEdit *>(QStringLiteral("findBox"));
            QVERIFY(box);
            // The lower-case text finds the page that reads "Hal : 3", so matching ignores case.
            QTest::keyClicks(box, QStringLiteral("hal : 3"));
            QTest::keyClick(box, Qt::Key_Return);
            // No wait comes before these checks, so pressing Return leaves all three pages
            // prepared by the time it returns.
            QCOMPARE(preview->pages().size(), 3);
            QCOMPARE(preview->currentPage(), 2);
            // The text is on the current page, so the current page does not change.
            QVERIFY(preview->findText(QStringLiteral("Total"))); // the summary, on the last page
            QCOMPARE(preview->currentPage(), 2);
            // The text is on every page; searching goes on after the current page and wraps from
            // the last page to the first.
            QVERIFY(preview->findText(QStringLiteral("Tanggal Penjualan"))); // every page: the next one
            QCOMPARE(preview->currentPage(), 0);
            // Text that is not found leaves the current page as it was and sets a message in the
            // status label.
            QVERIFY(!preview->findText(QStringLiteral("tidak ada di laporan")));
            QCOMPARE(preview->currentPage(), 0);
            QVERIFY(!preview->findChild<QLabel *>(QStringLiteral("findStatus"))->text().isEmpty());
        });
        report.showReport();
    }

    void printRangeTakesTheChosenPages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("printed"); // "Hal : n" of the pages printed
        // from and to are 1-based page numbers and current is a 0-based index. All ignores from
        // and to, a to past the end is clipped to the last page, and a from past the end gives no
        // pages.
        QTest::newRow("all") << int(report::PrintRange::All) << 0 << 0 << 1 << QList<int>{1, 2, 3};
        QTest::newRow("2 to 3") << int(report::PrintRange::Pages) << 2 << 3 << 0 << QList<int>{2, 3};
        QTest::newRow("2 to 9: what exists") << int(report::PrintRange::Pages) << 2 << 9 << 0 << QList<int>{2, 3};
        QTest::newRow("beyond the end") << int(report::PrintRange::Pages) << 5 << 9 << 0 << QList<int>{};
        QTest::newRow("current page") << int(report::PrintRange::CurrentPage) << 0 << 0 << 1 << QList<int>{2};
    }

    void printRangeTakesTheChosenPages()
    {
        QFETCH(int, kind);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, current);
        QFETCH(QList<int>, printed);
        // Builds every page directly, with no preview.
        report::ReportBuilder builder(feerawat::frxReport1_feeRawat(), feeReport(100).data());
        const QList<report::ReportPage> pages = builder.buildAll();
        QCOMPARE(pages.size(), 3);
        const auto chosen = report::pagesInRange(pages, {report::PrintRange::Kind(kind), from, to, current});
        QList<int> numbers;
        for (const report::ReportPage &page : chosen) {
            // Collects the number in each "Hal : n" text; mid(6) skips the six characters of "Hal
            // : ".
            for (const report::PlacedText &text : page.texts)
                if (text.text.startsWith(QLatin1String("Hal : ")))
                    numbers << text.text.mid(6).toInt();
        }
        QCOMPARE(numbers, printed);
    }

    void printAndSaveTakeEveryPage_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("print") << "printButton";
        QTest::newRow("save as PDF") << "pdfButton";
    }

    // Pressed at once, before the preview has built a page: the whole report goes out.
    void printAndSaveTakeEveryPage()
    {
        QFETCH(QString, tool);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("statement.pdf"));
        report::BandReport report = feeReport(200);
        int pagesWhenAsked = -1;
        // Both start at values the final checks reject, so the test passes only if the timer
        // really saw a dialog.
        bool preparingWhenAsked = true;
        whilePreviewIsOpen([&](ReportPreview *preview) {
            QVERIFY(preview->pages().isEmpty()); // nothing built yet
            QTimer answer;
            connect(&answer, &QTimer::timeout, preview, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                // Skips ticks where the preview itself is on top, that is, before the tool's
                // dialog opens.
                if (modal == preview || !modal)
                    return;
                answer.stop();
                // The count is taken while the dialog is up: the tool must already have prepared
                // every page before asking.
                pagesWhenAsked = int(preview->pages().size());
                preparingWhenAsked = preview->isPreparing();
                if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                    answerFileDialog(files, path);
                } else {
                    static_cast<QDialog *>(modal)->reject(); // the print dialog: no printer here
                }
            });
            // Started before the click, which blocks inside the dialog.
            answer.start(5);
            click(preview, qPrintable(tool));
        });
        report.showReport();
        QVERIFY(!preparingWhenAsked);
        QVERIFY(pagesWhenAsked > 2);
        // What the tool sent is exactly what the report kept as prepared.
        QCOMPARE(int(report.preparedPages().size()), pagesWhenAsked);
        if (tool == "pdfButton")
            QCOMPARE(int(pdfPagesText(path).size()), pagesWhenAsked);
    }

    void pdfIsWrittenWholeOrNotAtAll_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("written");
        QTest::newRow("two pages") << 2 << "out.pdf" << true;
        QTest::newRow("no page") << 0 << "out.pdf" << false;
        QTest::newRow("folder missing") << 2 << "missing/out.pdf" << false;
    }

    // A failed or empty export reports the failure and leaves an older file of that name
    // as it was; a written one leaves no temporary file behind.
    void pdfIsWrittenWholeOrNotAtAll()
    {
        QFETCH(int, pages);
        QFETCH(QString, fileName);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        const QByteArray older = "an older statement";
        // An older file is planted only when its folder exists.
        if (!fileName.contains('/')) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        QList<report::ReportPage> list;
        // Default pages: enough to test the written page count, with no content.
        for (int i = 0; i < pages; ++i)
            list.append(report::ReportPage{});
        QString error;
        QCOMPARE(report::writePdf(list, path, &error), written);
        // One file, either the new one or the untouched older one, or none when the folder is
        // missing: no temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), fileName.contains('/') ? 0 : 1);
        if (written) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().startsWith("%PDF"));
            QCOMPARE(int(pdfPagesText(path).size()), pages);
            return;
        }
        // The error text names the target path.
        QVERIFY2(error.contains(path), qPrintable(error));
        if (!fileName.contains('/')) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), older);
        }
    }

    // A statement saved from one preview and opened in another shows the pages as they were
    // prepared, not the report that preview prepares, and every tool works on it.
    void aSavedStatementOpensAsItWasPrepared()
    {
        QTemporaryDir dir;
        report::BandReport january = feeReport(100); // three pages
        january.setDocumentName(QStringLiteral("Fee Rawat Januari 2026"));
        QList<report::ReportPage> saved;
        QString suggested;
        whilePreviewIsOpen([&](ReportPreview *preview) {
            FileDialogAnswer answer(dir.filePath(QStringLiteral("januari"))); // the suffix is added
            click(preview, "saveStatementButton"); // at once: it waits for the last page
            suggested = answer.suggested;
            // Taken after the click returns; by then the save has waited for all three pages.
            saved = preview->pages();
            // This PDF comes from the pages as first prepared, to be compared with the export of
            // the reopened statement.
            QVERIFY(report::writePdf(saved, dir.filePath(QStringLiteral("fresh.pdf"))));
        });
        january.showReport();
        // Statements are offered with the ".tarvenlap" suffix, named after the document.
        QCOMPARE(suggested, QStringLiteral("Fee Rawat Januari 2026.tarvenlap"));
        QCOMPARE(saved.size(), 3);
        const QString file = dir.filePath(QStringLiteral("januari.tarvenlap"));
        QVERIFY(QFile::exists(file));

        // Three rows give one page, so the saved three pages are easy to tell apart from what this
        // preview prepares.
        report::BandReport other = feeReport(3); // one page of other figures
        other.setDocumentName(QStringLiteral("Fee Rawat Februari 2026"));
        whilePreviewIsOpen([&](ReportPreview *preview) {
            QTRY_VERIFY(!preview->isPreparing());
            const QString titleBefore = preview->windowTitle();
            FileDialogAnswer opening(file);
            click(preview, "openStatementButton");
            // The object name tells the open dialog apart from the save dialogs.
            QCOMPARE(opening.dialogName, QStringLiteral("openStatementDialog"));
            QVERIFY(preview->showsSavedStatement());
            QVERIFY(preview->pages() == saved);
            // The title names the saved statement, its document name and the time it was prepared,
            // formatted by display::dateTimeText.
            QVERIFY(preview->windowTitle() != titleBefore);
            QVERIFY2(preview->windowTitle().contains(QLatin1String("Laporan tersimpan"))
                         && preview->windowTitle().contains(QLatin1String("Fee Rawat Januari 2026"))
                         && preview->windowTitle().contains(
                             display::dateTimeText(preview->shownStatement().preparedAt)),
                     qPrintable(preview->windowTitle()));
            // The PDF name follows the opened statement, not this preview's own document name.
            QCOMPARE(preview->suggestedPdfName(), QStringLiteral("Fee Rawat Januari 2026.pdf"));
            QCOMPARE(preview->findChild<QListWidget *>("outlineList")->count(), 3);
            QCOMPARE(preview->currentPage(), 0);
            click(preview, "lastPageButton");
            QCOMPARE(preview->currentPage(), 2);
            // Searching from the last page wraps around and lands on index 1, the only page with
            // "Hal : 2".
            QVERIFY(preview->findText(QStringLiteral("Hal : 2")));
            QCOMPARE(preview->currentPage(), 1);
            click(preview, "zoomInButton");
            QVERIFY(preview->zoom() > 1.0);
            QVERIFY(inkOn(preview->findChild<report::PageView *>("pageView")) > 1000);

            // Exported again, it prints the same text as the statement did when fresh.
            FileDialogAnswer exporting(dir.filePath(QStringLiteral("reopened.pdf")));
            click(preview, "pdfButton");
        });
        other.showReport();
        const QStringList fresh = pdfPagesText(dir.filePath(QStringLiteral("fresh.pdf")));
        QCOMPARE(fresh.size(), 3);
        // Text read back from both PDFs must match page by page.
        QCOMPARE(pdfPagesText(dir.filePath(QStringLiteral("reopened.pdf"))), fresh);
        // The report of the preview is what it prepared, not the statement opened there.
        QCOMPARE(other.preparedPages().size(), 1);
    }

    // A file that is not a statement is refused in one sentence; what was shown stays.
    void aFileThatIsNoStatementLeavesThePreviewAsItWas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("foto.tarvenlap"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Bytes that are not a statement, written under the statement suffix.
            file.write("\x89PNG\r\n\x1a\n not a statement");
        }
        QStringList errors;
        // Routes guard messages into the list, so no message box is shown.
        guard::setErrorSink([&](const QString &message) { errors << message; });
        ReportPreview preview(feerawat::frxReport1_feeRawat(), feeReport(100).data());
        // Builds every page without a window, so the snapshot below holds the whole report.
        preview.prepareRemainingPages();
        const QList<report::ReportPage> pages = preview.pages();
        const QString title = preview.windowTitle();
        QVERIFY(!preview.openStatementFrom(path));
        // Reset before the checks, so a failed check cannot leave the sink writing into this local
        // list after it is gone.
        guard::setErrorSink({});
        // Exactly one message, the fixed text for a file that is not a statement.
        QCOMPARE(errors, QStringList{report::statementFaultText(report::StatementFault::NotAStatement)});
        QVERIFY(preview.pages() == pages);
        QCOMPARE(preview.windowTitle(), title);
        QVERIFY(!preview.showsSavedStatement());
    }

    void savingSuggestsAFolderThatExists_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("documentsFolder");
        QTest::newRow("PDF, a fresh account") << "pdfButton" << false;
        QTest::newRow("PDF, with documents") << "pdfButton" << true;
        QTest::newRow("statement, a fresh account") << "saveStatementButton" << false;
        QTest::newRow("statement, with documents") << "saveStatementButton" << true;
    }

    // A fresh account has no documents folder: the home folder is suggested instead.
    void savingSuggestsAFolderThatExists()
    {
        QFETCH(QString, tool);
        QFETCH(bool, documentsFolder);
        QTemporaryDir home;
        if (documentsFolder)
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Points the home folder at the temporary one, and the config folder inside it, so the
        // real account's folders play no part.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        QString suggested;
        // Replaces the save dialog. It records the path offered and returns an empty string, which
        // the tool takes as cancelled, so nothing is written.
        files::setSaveFileAsker([&](QWidget *, const QString &path) {
            suggested = path;
            return QString(); // cancelled
        });
        ReportPreview preview(feerawat::frxReport1_feeRawat(), feeReport(1).data());
        preview.setDocumentName(QStringLiteral("Fee Rawat Januari 2026"));
        preview.findChild<QToolButton *>(tool)->click();
        // The asker and environment are restored before the checks, so a failed check cannot leave
        // them changed; a config variable that was unset before is unset again.
        files::setSaveFileAsker({});
        qputenv("HOME", oldHome);
        oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
        const QString folder = documentsFolder ? home.filePath(QStringLiteral("Documents")) : home.path();
        // The Documents folder is offered when it exists, otherwise the home folder.
        QCOMPARE(QFileInfo(suggested).absolutePath(), folder);
        QVERIFY(QFileInfo(suggested).fileName().startsWith(QLatin1String("Fee Rawat Januari 2026.")));
    }

    void preparationErrorsAreShownInOneBox()
    {
        report::BandReport report = feeReport(3);
        // Points one text of band 2 at a field the dataset lacks, giving exactly one preparation
        // error.
        report.layout().bands[2].texts[1].text = QStringLiteral("[frxDB_feeRawat.\"JUMLAH\"]");
        MessageBoxAnswerer answer;
        whilePreviewIsOpen([&](ReportPreview *preview) {
            QTRY_VERIFY(answer.answered());
            // Once the message box is answered, the preview is the top modal again.
            QTRY_COMPARE(QApplication::activeModalWidget(), preview);
            // The error does not empty the preview; the one page is still shown.
            QCOMPARE(preview->pages().size(), 1);  // the report is still there to look at
        });
        report.showReport();
        QCOMPARE(answer.title(), QStringLiteral("Error"));
        QCOMPARE(answer.text(), QStringLiteral("The following error(s) have occured:\n"
                                      "Unknown field \"JUMLAH\" in dataset \"frxDB_feeRawat\""));
        QCOMPARE(report.errors().size(), 1);
    }
};

QTEST_MAIN(ReportPreviewTest)
#include "tst_reportpreview.moc"
