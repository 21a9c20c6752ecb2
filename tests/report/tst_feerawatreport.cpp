/*
 * Checks the fee statement report end to end. Each case builds rows, renders them through
 * report::renderToPdf into a numbered file in a temporary directory, and reads the PDF back as
 * page texts or as positioned words. It then checks the heading, data lines, totals, page breaks,
 * column positions and footer. The helpers fold page text into single-spaced lines and pick data
 * lines by their leading date, so checks compare words without depending on the gaps the PDF
 * reader puts between them. initTestCase makes US English the default locale first, and literal
 * expectations such as 3/1/2026 and 1,234,567 are written for it. The printing and footer cases
 * skip render and drive ReportBuilder directly.
 */
#include "PdfText.h"

#include <FeeRawatReport.h>
#include <display/DisplayFormat.h>
#include <report/PdfExport.h>
#include <report/ReportBuilder.h>

#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using feerawat::FeeRawatHeader;
using feerawat::FeeRawatRow;

namespace {

// Shared heading for most cases. Its name, address, "Maret" and 2026 are what the first four
// heading lines and "Periode Penjualan : Maret - 2026" are compared against.
const FeeRawatHeader header{QStringLiteral("Apotek Sehat Sentosa"), QStringLiteral("Jl. Merdeka No. 17, Bandung"),
                            QStringLiteral("Maret"), 2026};

// The lines of a page with their runs of blanks folded, empty lines dropped.
QStringList foldedLines(const QString &page)
{
    QStringList lines;
    // Splitting on '\n' gives one entry per text line. Lines of only whitespace are dropped, and
    // simplified() collapses inner runs, so "3/1/2026    3   4,500" compares as "3/1/2026 3
    // 4,500".
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    }
    return lines;
}

// Day i (from 1 January 2026) gets count i+1 and fee 1000×(i+1); for example i=2 gives 3 January,
// 3, 3000. Dates are all distinct, so each printed row can be matched to its input by date.
QList<FeeRawatRow> consecutiveDays(int count)
{
    QList<FeeRawatRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append({QDate(2026, 1, 1).addDays(i), i + 1, 1000.0 * (i + 1)});
    return rows;
}

// Dates printed by the report are compared against this text, so the expectation follows the
// current default locale just as display::dateText does.
QString shortDate(const QDate &date)
{
    return display::dateText(date);
}

} // namespace

// How far below its box's top the PDF text reader puts the top of a word: the ascent of
// the font actually installed decides it (the designed font's metric twin, or a fallback),
// so it is measured with a probe page in that font rather than assumed.
static double wordTopOffsetMm(const QString &dir, const report::FontStyle &font)
{
    // A single top-aligned box at y = 100 mm is written to a one-page PDF, and the word "Probe" is
    // read back. Its top minus 100 is the offset. A failed write or a missing word yields NaN, and
    // qAbs(NaN) < tolerance is false, so a failed probe fails the caller's position check instead
    // of passing silently.
    report::ReportPage probe;
    probe.texts.append({QRectF(20, 100, 100, 10), QStringLiteral("Probe"), font, Qt::AlignLeft | Qt::AlignTop, false});
    const QString path = QDir(dir).filePath(QStringLiteral("probe.pdf"));
    if (!report::writePdf({probe}, path))
        return qQNaN();
    const auto word = singleWord(pdfWords(path), QStringLiteral("Probe"));
    return word ? word->rectMm.top() - 100 : qQNaN();
}

namespace {

// Data lines: they start with a date and carry no page number.
QStringList dataLines(const QStringList &lines)
{
    // Matches a date followed by a space and a digit, so a row with an empty fee ("3/20/2026
    // 1,500") still counts. The footer also starts with a date, which is why lines holding "Hal :"
    // are excluded.
    static const QRegularExpression dataLine(QStringLiteral("^\\d+/\\d+/\\d+ \\d"));
    QStringList found;
    for (const QString &line : lines) {
        if (dataLine.match(line).hasMatch() && !line.contains(QLatin1String("Hal :")))
            found.append(line);
    }
    return found;
}

} // namespace

// The temporary directory lives as long as the test object, and files_ numbers every render, so
// each case writes its own fee-N.pdf and never reads an earlier case's output.
class FeeRawatReportTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int files_ = 0;

    // Renders the statement and returns its path (empty when it failed).
    QString render(const QList<FeeRawatRow> &rows, int *pages = nullptr, const FeeRawatHeader &heading = header)
    {
        // Pre-increment makes the first file fee-1.pdf.
        const QString path = dir_.filePath(QStringLiteral("fee-%1.pdf").arg(++files_));
        const auto result = report::renderToPdf(feerawat::frxReport1_feeRawat(), feerawat::feeRawatData(heading, rows), path);
        // The page count is handed back even when the render failed.
        if (pages)
            *pages = result.pageCount;
        // A file that was written still counts as a failure when the builder collected errors. The
        // errors go to the log and the empty path makes the caller's QVERIFY fail.
        if (!result.written || !result.errors.isEmpty()) {
            qWarning() << result.errors;
            return {};
        }
        return path;
    }

private slots:
    void initTestCase()
    {
        // Set before anything is rendered, since every number and date expectation below assumes
        // US separators and month/day/year order.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(dir_.isValid());
    }

    void statementPrintsHeaderRowsTotalsAndFooter()
    {
        // The third day has no fee. Totals: counts 3 + 12 + 1500 = 1,515, fees 4,500 + 1,234,567 =
        // 1,239,067, with the missing fee adding nothing.
        const QList<FeeRawatRow> rows{{QDate(2026, 3, 1), 3, 4500.0},
                                      {QDate(2026, 3, 5), 12, 1234567.0},
                                      {QDate(2026, 3, 20), 1500, std::nullopt}};
        const QString path = render(rows);
        QVERIFY(!path.isEmpty());
        const QStringList pages = pdfPagesText(path);
        QCOMPARE(pages.size(), 1);
        const QStringList lines = foldedLines(pages.at(0));
        QVERIFY(lines.size() > 8);
        QCOMPARE(lines.mid(0, 4), (QStringList{"Apotek Sehat Sentosa", "Jl. Merdeka No. 17, Bandung",
                                               "Fee Rawat Aplikasi", "Periode Penjualan : Maret - 2026"}));
        // One line per day, in order, numbers with thousands separators; a day without any
        // fee shows an empty fee.
        QCOMPARE(dataLines(lines), (QStringList{"3/1/2026 3 4,500", "3/5/2026 12 1,234,567", "3/20/2026 1,500"}));
        QVERIFY2(lines.contains(QStringLiteral("Total 1,515 1,239,067")), qPrintable(lines.join('\n')));
        // The total must follow the last data line, not merely appear somewhere on the page.
        QVERIFY(lines.indexOf(QStringLiteral("Total 1,515 1,239,067")) > lines.indexOf(QStringLiteral("3/20/2026 1,500")));
        const QString footer = lines.last();
        // The footer is the last line: today's date and a space at its start, and the page number
        // at its end.
        QVERIFY2(footer.startsWith(shortDate(QDate::currentDate()) + QLatin1Char(' ')), qPrintable(footer));
        QVERIFY2(footer.endsWith(QLatin1String("Hal : 1")), qPrintable(footer));
    }

    void emptyMonthPrintsHeaderTitlesTotalAndFooterOnly()
    {
        int pageCount = 0;
        // Even with no rows the statement has one page.
        const QString path = render({}, &pageCount);
        QVERIFY(!path.isEmpty());
        QCOMPARE(pageCount, 1);
        const QStringList lines = foldedLines(pdfPagesText(path).value(0));
        QVERIFY(lines.contains(QStringLiteral("Fee Rawat Aplikasi")));
        const QList<PdfWord> words = pdfWords(path);
        // Column titles are looked up as single words, so the check holds however the reader joins
        // them into lines.
        for (const char *title : {"Tanggal", "Penjualan", "Jumlah", "Transaksi", "Nilai"})
            QVERIFY2(!wordsNamed(words, QLatin1String(title)).isEmpty(), title);
        QVERIFY(lines.contains(QStringLiteral("Total 0 0")));
        QVERIFY(dataLines(lines).isEmpty());
        // Nothing between the column titles and the total.
        const qsizetype titles = lines.indexOf(QRegularExpression(QStringLiteral(".*Transaksi.*")));
        QCOMPARE(lines.indexOf(QStringLiteral("Total 0 0")), titles + 1);
        QVERIFY(lines.last().endsWith(QLatin1String("Hal : 1")));
    }

    void longMonthsBreakPagesAboveTheFooter_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("rowsOnFirstPage");
        // 236 mm between column header and footer: 47 rows of 5 mm, or 40 rows and the 34 mm summary.
        QTest::newRow("fits with summary") << 40 << 1 << 40;
        // 41 rows take 205 mm, leaving 31 mm of the 236 mm, which is less than the 34 mm summary,
        // so the summary goes to page 2 on its own.
        QTest::newRow("summary alone on page 2") << 41 << 2 << 41;
        // 47 rows take 235 mm, the most that fits; a 48th would need 240 mm.
        QTest::newRow("first page full") << 47 << 2 << 47;
        // 47 rows on page 1, then 13 rows (65 mm) plus the 34 mm summary fit on page 2.
        QTest::newRow("sixty days") << 60 << 2 << 47;
        // 100 rows: 47 + 47, then the last 6 rows and the summary on page 3.
        QTest::newRow("three pages") << 100 << 3 << 47;
    }

    void longMonthsBreakPagesAboveTheFooter()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, rowsOnFirstPage);
        const QList<FeeRawatRow> data = consecutiveDays(rows);
        const QString path = render(data);
        QVERIFY(!path.isEmpty());
        const QStringList pageTexts = pdfPagesText(path);
        QCOMPARE(pageTexts.size(), pages);
        const QList<PdfWord> words = pdfWords(path);

        QStringList printed;
        // Every page repeats the period line and exactly one "Transaksi" title, and ends with its
        // own page number. Only the last page carries a Total line.
        for (int page = 0; page < pages; ++page) {
            const QStringList lines = foldedLines(pageTexts.at(page));
            QVERIFY(lines.contains(QStringLiteral("Periode Penjualan : Maret - 2026")));
            QCOMPARE(wordsNamed(words, QStringLiteral("Transaksi"), page).size(), 1);
            QVERIFY2(lines.last().endsWith(QStringLiteral("Hal : %1").arg(page + 1)), qPrintable(lines.last()));
            QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Total "))).size(), page == pages - 1 ? 1 : 0);
            const QStringList rowsHere = dataLines(lines);
            // Only the first page's row count is fixed by the data; later pages are checked
            // through the running list.
            if (page == 0)
                QCOMPARE(rowsHere.size(), rowsOnFirstPage);
            printed += rowsHere;
        }
        // Every row is printed exactly once, and in input order, since the i-th printed line must
        // start with the i-th input date.
        QCOMPARE(printed.size(), rows);
        for (int i = 0; i < rows; ++i)
            QVERIFY2(printed.at(i).startsWith(shortDate(data.at(i).tanggal) + QLatin1Char(' ')), qPrintable(printed.at(i)));
    }

    void columnsSitWhereTheLayoutPutsThem()
    {
        const QString path = render({{QDate(2026, 3, 2), 7, 10500.0}, {QDate(2026, 3, 3), 9, 13500.0}});
        QVERIFY(!path.isEmpty());
        const QList<PdfWord> words = pdfWords(path);
        const auto date = singleWord(words, QStringLiteral("3/2/2026"));
        const auto count = singleWord(words, QStringLiteral("7"));
        const auto fee = singleWord(words, QStringLiteral("10,500"));
        QVERIFY(date && count && fee);
        // Allowed difference in millimetres between a measured word edge and the layout position.
        const double tolerance = 0.6;
        // Date left-aligned at 20 mm, numbers right-aligned in boxes ending at 90 and 120 mm
        // (plus the 10 mm margin).
        QVERIFY(qAbs(date->rectMm.left() - 30) < tolerance);
        QVERIFY(qAbs(count->rectMm.right() - 100) < tolerance);
        QVERIFY(qAbs(fee->rectMm.right() - 130) < tolerance);
        QVERIFY(date->rectMm.right() < count->rectMm.left());
        QVERIFY(count->rectMm.right() < fee->rectMm.left());

        // Titles above their data, right edges of the numeric titles on their columns.
        const auto tanggal = singleWord(words, QStringLiteral("Tanggal"));
        const auto transaksi = singleWord(words, QStringLiteral("Transaksi"));
        // The first "Nilai" is the title's; the payment instruction has another.
        const auto nilai = wordsNamed(words, QStringLiteral("Nilai"));
        QVERIFY(tanggal && transaksi);
        QCOMPARE(nilai.size(), 2);
        QVERIFY(tanggal->rectMm.bottom() < date->rectMm.top());
        // The title's expected left edge is 30.2 mm rather than the data's 30 mm.
        QVERIFY(qAbs(tanggal->rectMm.left() - 30.2) < tolerance);
        QVERIFY(qAbs(transaksi->rectMm.right() - 100.2) < tolerance);
        QVERIFY(transaksi->rectMm.bottom() < count->rectMm.top());
        QVERIFY(nilai[0].rectMm.bottom() < fee->rectMm.top());

        // Rows 5 mm apart, the first one right below the 35 mm of headers.
        const auto nextDate = singleWord(words, QStringLiteral("3/3/2026"));
        QVERIFY(nextDate);
        // Consecutive rows must be 5 mm apart, within 0.1 mm.
        QVERIFY(qAbs(nextDate->rectMm.top() - date->rectMm.top() - 5) < 0.1);
        // The first row's box top is 10 mm margin + 35 mm headers = 45 mm. The word's top lies the
        // measured font offset below that.
        const double bodyOffset = wordTopOffsetMm(dir_.path(), {QStringLiteral("Calibri"), 13, 0, false});
        QVERIFY2(qAbs(date->rectMm.top() - (45 + bodyOffset)) < tolerance, qPrintable(QString::number(date->rectMm.top())));

        // The payment instruction sits on the bottom of the 34 mm summary band: 20 mm high,
        // so it starts 14 mm into the band that follows the two rows.
        const auto mohon = singleWord(words, QStringLiteral("Mohon"));
        QVERIFY(mohon);
        QVERIFY(qAbs(mohon->rectMm.left() - 12) < tolerance);
        const double largeOffset = wordTopOffsetMm(dir_.path(), {QStringLiteral("Calibri"), 16, 0, false});
        // Worked position: 45 mm to the first row + 2 rows × 5 mm = 55 mm, plus 14 mm into the
        // summary band = 69 mm, then the font offset.
        QVERIFY(qAbs(mohon->rectMm.top() - (69 + largeOffset)) < tolerance);

        // Page number right-aligned at 195 mm in the footer, 6 mm above the bottom margin.
        const auto hal = singleWord(words, QStringLiteral("Hal"));
        QVERIFY(hal);
        // The footer box top is 281.5 mm, and the word sits the same 13-point offset below it.
        QVERIFY(qAbs(hal->rectMm.top() - (281.5 + bodyOffset)) < tolerance);
        const auto pageNumber = wordsNamed(words, QStringLiteral("1"));
        QVERIFY(!pageNumber.isEmpty());
        // Several words may read "1"; the check uses the last one found.
        QVERIFY(qAbs(pageNumber.last().rectMm.right() - 195) < tolerance);
    }

    void printingFitsThePagesOnThePrintersPaper_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("scale");
        // Each row gives the paper, the margin in millimetres, and the scale that maps the A4
        // layout onto what is left.
        QTest::newRow("A4 as laid out") << int(QPageSize::A4) << 0.0 << 1.0;
        // Letter is 279.4 mm high against A4's 297 mm, so the scale is about 0.941.
        QTest::newRow("Letter, shorter: scaled down") << int(QPageSize::Letter) << 0.0 << 279.4 / 297.0;
        // Margins set in the page settings are kept free: the page is placed inside them.
        QTest::newRow("A4 inside 15 mm margins") << int(QPageSize::A4) << 15.0 << 180.0 / 210.0;
    }

    void printingFitsThePagesOnThePrintersPaper()
    {
        QFETCH(int, paper);
        QFETCH(double, margin);
        QFETCH(double, scale);
        report::ReportBuilder builder(feerawat::frxReport1_feeRawat(),
                                      feerawat::feeRawatData(header, {{QDate(2026, 3, 2), 7, 10500.0}}));
        // The pages are built once without render, then handed to the printer, which writes a PDF
        // of the chosen paper size.
        const QList<report::ReportPage> pages = builder.buildAll();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = dir_.filePath(QStringLiteral("printed-%1.pdf").arg(paper));
        printer.setOutputFileName(path);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::PageSizeId(paper)), QPageLayout::Portrait,
                                          QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter));
        QVERIFY(report::printPages(pages, printer));

        const QList<PdfWord> words = pdfWords(path);
        const auto date = singleWord(words, QStringLiteral("3/2/2026"));
        const auto hal = singleWord(words, QStringLiteral("Hal"));
        QVERIFY(date && hal);
        // Worked example for the margin row: 15 + 30 × 0.857 ≈ 40.7 mm from the left edge.
        QVERIFY(qAbs(date->rectMm.left() - (margin + 30 * scale)) < 0.6);
        const double offset = wordTopOffsetMm(dir_.path(), {QStringLiteral("Calibri"), 13, 0, false});
        // The footer top scales the same way: the margin plus (281.5 + offset) × scale.
        QVERIFY(qAbs(hal->rectMm.top() - (margin + (281.5 + offset) * scale)) < 0.6);
    }

    void paymentInstructionComesFromTheInstallation_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("printed");
        // Lines the installation gives are printed unchanged, and the account is not added to
        // them.
        QTest::newRow("own lines win") << QStringList{"Satu", "Dua", "Tiga"} << "BRI 1"
                                       << QStringList{"Satu", "Dua", "Tiga"};
        // With no lines of its own, the default wording names the given account in its middle
        // line.
        QTest::newRow("account named")
            << QStringList{} << "BRI 0123-01 a.n. CV Contoh"
            << QStringList{"Mohon transfer Total Nilai Fee di atas ke rekening pengelola aplikasi.",
                           "Rekening: BRI 0123-01 a.n. CV Contoh", "Terima kasih atas kerja sama Bapak/Ibu."};
        // With neither lines nor an account, the middle line says the account number can be asked
        // for.
        QTest::newRow("neutral")
            << QStringList{} << ""
            << QStringList{"Mohon transfer Total Nilai Fee di atas ke rekening pengelola aplikasi.",
                           "Nomor rekening dapat ditanyakan kepada pengelola aplikasi.",
                           "Terima kasih atas kerja sama Bapak/Ibu."};
    }

    void paymentInstructionComesFromTheInstallation()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, account);
        QFETCH(QStringList, printed);
        const QString instruction = feerawat::paymentInstruction(lines, account);
        QCOMPARE(instruction.split(QLatin1Char('\n')), printed);
        // A wording of our own names no deadline: that is for the installation to say.
        if (lines.isEmpty())
            QVERIFY(!instruction.contains(QRegularExpression(QStringLiteral("lambat|tanggal \\d"))));
    }

    // The heading grows with the installation's name and address: whatever their length,
    // no printed word overlaps another, and the period line stays above the column
    // headings, which stay above the first day.
    void headingGrowsWithLongNamesAndAddresses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        const QString longName = QStringLiteral("Klinik Pratama dan Apotek Keluarga Sehat Sentosa Abadi Jaya "
                                                "Cabang Kecamatan Sukamaju Kabupaten Bandung Barat");
        const QString longAddress = QStringLiteral("Jl. Raya Cipatik Kampung Cibogo RT 03 RW 07 Desa Citapen "
                                                   "Kecamatan Cihampelas Kabupaten Bandung Barat Jawa Barat 40562 "
                                                   "Telp. (022) 6868 1234 ext. 45");
        QTest::newRow("short") << header.institusi << header.alamat;
        QTest::newRow("long name") << longName << header.alamat;
        QTest::newRow("long address") << header.institusi << longAddress;
        QTest::newRow("both long") << longName << longAddress + QLatin1Char(' ') + longAddress;
        QTest::newRow("address of several lines") << longName << QStringLiteral("Jl. Merdeka 17\nBandung\n40111");
    }

    void headingGrowsWithLongNamesAndAddresses()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        // Three January days under a custom heading. Only the heading's size varies between rows.
        const QString path = render(consecutiveDays(3), nullptr, {name, address, QStringLiteral("Maret"), 2026});
        QVERIFY(!path.isEmpty());
        QList<PdfWord> words = pdfWords(path);
        // Only page 1 words are compared, since the heading growth shows there.
        words.removeIf([](const PdfWord &w) { return w.page != 0; });
        for (qsizetype i = 0; i < words.size(); ++i) {
            for (qsizetype j = i + 1; j < words.size(); ++j) {
                // Each box is shrunk 0.2 mm on every side before intersecting, so words that
                // merely touch or sit within 0.4 mm of each other are not reported. Every pair is
                // compared, so the check is quadratic in the word count.
                const QRectF overlap = words[i].rectMm.adjusted(0.2, 0.2, -0.2, -0.2)
                                           .intersected(words[j].rectMm.adjusted(0.2, 0.2, -0.2, -0.2));
                QVERIFY2(overlap.isEmpty(), qPrintable(words[i].text + " / " + words[j].text));
            }
        }
        const auto period = singleWord(words, QStringLiteral("Periode"));
        const auto tanggal = singleWord(words, QStringLiteral("Tanggal"));
        // consecutiveDays starts on 1 January 2026, so that date marks the first data row whatever
        // month the heading names.
        const auto firstDay = singleWord(words, shortDate(QDate(2026, 1, 1)));
        QVERIFY(period && tanggal && firstDay);
        QVERIFY(period->rectMm.bottom() < tanggal->rectMm.top());
        QVERIFY(tanggal->rectMm.bottom() < firstDay->rectMm.top());
        const QStringList lines = foldedLines(pdfPagesText(path).value(0));
        QVERIFY2(lines.contains(QStringLiteral("Periode Penjualan : Maret - 2026")), qPrintable(lines.join('\n')));
    }

    void footerDateBoxGrowsToItsText()
    {
        // A fixed print time and an Indonesian locale make the footer's date text predictable:
        // day/month/year with a dot in the time.
        report::ReportBuilder builder(feerawat::frxReport1_feeRawat(), feerawat::feeRawatData(header, {}),
                                      QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)),
                                      QLocale(QLocale::Indonesian, QLocale::Indonesia));
        const report::ReportPage page = builder.buildNextPage();
        QVERIFY(builder.errors().isEmpty());
        // The footer date box is found as the text holding a run of four spaces, the gap between
        // its date and its time.
        const auto placed = std::find_if(page.texts.cbegin(), page.texts.cend(), [](const report::PlacedText &t) {
            return t.text.contains(QLatin1String("    "));
        });
        QVERIFY(placed != page.texts.cend());
        // Box placed at 20 mm across and 281.5 mm down. Its width must reach at least 24 mm to
        // hold "31/12/2026    23.59…".
        QCOMPARE(placed->rectMm.topLeft(), QPointF(20, 281.5));
        QVERIFY(placed->rectMm.width() >= 24);
        QVERIFY(placed->text.startsWith(QLatin1String("31/12/2026    23.59")));
    }
};

QTEST_MAIN(FeeRawatReportTest)
#include "tst_feerawatreport.moc"
