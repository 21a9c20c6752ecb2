// The CSV writer: fields as a spreadsheet of the user's locale reads them, the file's
// byte-order mark and line ends, values read back unchanged, and a file that cannot be
// written.
#include "CsvReader.h"
#include "SmallDisk.h"
#include "widgets/CsvExport.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

using widgets::CsvFormat;
using widgets::ExportTable;

namespace {
// A semicolon separates fields where the comma is the decimal sign, and a comma where the point
// is.
const CsvFormat Indonesian{';', ','};
const CsvFormat English{',', '.'};
} // namespace

// The declaration lets CsvFormat be a QTest data column read by QFETCH.
Q_DECLARE_METATYPE(widgets::CsvFormat)

class CsvExportTest : public QObject {
    Q_OBJECT

private slots:
    void separatorFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("id_ID") << "id_ID" << ";" << ",";
        // de_DE, like id_ID, writes decimals with a comma and so gets the semicolon.
        QTest::newRow("de_DE") << "de_DE" << ";" << ",";
        QTest::newRow("en_US") << "en_US" << "," << ".";
    }

    void separatorFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, separator);
        QFETCH(QString, decimal);
        const CsvFormat format = CsvFormat::forLocale(QLocale(locale));
        QCOMPARE(QString(format.separator), separator);
        QCOMPARE(QString(format.decimalSign), decimal);
    }

    void fields_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<CsvFormat>("format");
        QTest::addColumn<QString>("field");
        // Numbers carry the format's decimal sign but no thousands grouping and no padded scale,
        // so 1234567.5 keeps one decimal, unlike the grid's shown text.
        QTest::newRow("decimal comma") << QVariant(1234567.5) << Indonesian << "1234567,5";
        QTest::newRow("decimal point") << QVariant(1234567.5) << English << "1234567.5";
        // Thirteen integer digits still come out in full, not in exponent form.
        QTest::newRow("money, no grouping") << QVariant(9000000000000.25) << Indonesian << "9000000000000,25";
        QTest::newRow("negative") << QVariant(-0.75) << Indonesian << "-0,75";
        // A 64-bit whole number is written as an integer with no decimal sign.
        QTest::newRow("whole number") << QVariant(qlonglong(5000000000)) << Indonesian << "5000000000";
        QTest::newRow("null") << QVariant() << Indonesian << "";
        // Dates and timestamps stay ISO whatever the format's locale.
        QTest::newRow("date") << QVariant(QDate(2026, 3, 1)) << Indonesian << "2026-03-01";
        QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9))) << Indonesian
                                   << "2026-03-01 08:05:09";
        QTest::newRow("plain text") << QVariant("Apotek Sehat") << Indonesian << "Apotek Sehat";
        // A field is quoted only for the format's own separator, a quote, a line break or a
        // trailing blank; a comma alone does not count under Indonesian.
        QTest::newRow("separator inside") << QVariant("a;b") << Indonesian << "\"a;b\"";
        QTest::newRow("comma is no separator in id") << QVariant("a,b") << Indonesian << "a,b";
        QTest::newRow("comma is the separator in en") << QVariant("a,b") << English << "\"a,b\"";
        QTest::newRow("quotes doubled") << QVariant("dr. \"Andi\"") << Indonesian << "\"dr. \"\"Andi\"\"\"";
        QTest::newRow("line break") << QVariant("Jl. A\nNo. 2") << Indonesian << "\"Jl. A\nNo. 2\"";
        QTest::newRow("blank kept at the end") << QVariant("Budi ") << Indonesian << "\"Budi \"";
        // Non-Latin characters pass unchanged; the document's byte-order mark is what tells a
        // spreadsheet they are UTF-8.
        QTest::newRow("non-Latin text") << QVariant("Ñoño €") << Indonesian << "Ñoño €";
    }

    void fields()
    {
        QFETCH(QVariant, value);
        QFETCH(CsvFormat, format);
        QFETCH(QString, field);
        QCOMPARE(widgets::csvField(value, format), field);
    }

    // A spreadsheet runs a text that starts with any of these as a formula (a tab or a
    // carriage return in front of one too): each such text gets a leading apostrophe.
    // Numbers, and texts with the characters further in, stay as they are.
    void formulaStarters_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("field");
        // The apostrophe comes first, then the quotes inside are doubled and the whole field
        // wrapped, because the text contains quotes.
        QTest::newRow("equals") << QVariant("=HYPERLINK(\"x\")") << "\"'=HYPERLINK(\"\"x\"\")\"";
        QTest::newRow("plus") << QVariant("+62 812") << "'+62 812";
        QTest::newRow("minus") << QVariant("-2+3+cmd|' /C calc'!A0") << "'-2+3+cmd|' /C calc'!A0";
        QTest::newRow("at") << QVariant("@SUM(A1)") << "'@SUM(A1)";
        QTest::newRow("tab") << QVariant("\t=1+1") << "'\t=1+1";
        // A carriage return both earns the apostrophe and forces quoting as a line break.
        QTest::newRow("carriage return") << QVariant("\r=1+1") << "\"'\r=1+1\"";
        // A negative number is a number, not text, so no apostrophe.
        QTest::newRow("negative number") << QVariant(-5) << "-5";
        QTest::newRow("starters further in") << QVariant("Budi-Andi = 2 + @x") << "Budi-Andi = 2 + @x";
        // A leading apostrophe is not a starter, so no second one is added.
        QTest::newRow("apostrophe first") << QVariant("'Andi") << "'Andi";
    }

    void formulaStarters()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        QCOMPARE(widgets::csvField(value, Indonesian), field);
    }

    void documentReadsBackAsWritten()
    {
        const ExportTable table{{"NAMA", "ALAMAT", "FEE"},
                                {{"Andi; dr.", "Jl. Mawar \"2\"\nRT 3", 1500.5}, {"Ñoño", QVariant(), 0.0}}};
        const QByteArray bytes = widgets::csvDocument(table, Indonesian);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        // One CRLF ends each record: the header and two rows.
        QCOMPARE(bytes.count("\r\n"), 3); // the line break inside a field stays a bare LF
        const CsvRead read = readCsv(bytes, ';');
        QVERIFY(read.hadByteOrderMark);
        // Read back, 1500.5 is the text 1500,5, the null is empty and 0.0 is 0.
        QCOMPARE(read.lines,
                 (QList<QStringList>{{"NAMA", "ALAMAT", "FEE"},
                                     {"Andi; dr.", "Jl. Mawar \"2\"\nRT 3", "1500,5"},
                                     {"Ñoño", "", "0"}}));
    }

    void aFileThatCannotBeWrittenIsAnErrorAndKeepsTheOldOne()
    {
        QTemporaryDir dir;
        const ExportTable table{{"A"}, {{1}}};
        // A folder in the way, and a folder that does not exist.
        for (const QString &path : {dir.path(), dir.filePath("missing/x.csv")}) {
            try {
                widgets::writeCsvFile(path, table, Indonesian);
                QFAIL("writing succeeded");
            } catch (const std::runtime_error &e) {
                QVERIFY2(QString::fromLocal8Bit(e.what()).contains(path), e.what());
            }
        }
        // Writing over an existing file replaces it whole.
        const QString path = dir.filePath("x.csv");
        widgets::writeCsvFile(path, {{"A"}, {{1}, {2}}}, Indonesian);
        // The second write is shorter than the first, so the bytes checked below show that the
        // file was replaced, not appended to or partly overwritten.
        widgets::writeCsvFile(path, table, Indonesian);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF" "A\r\n1\r\n"));
    }

    // A full disk under an existing file and under a new name, and a read-only disk: the
    // export throws one Indonesian sentence naming the file and the reason; the old file
    // keeps its bytes, no empty or temporary file is left.
    void aRefusingDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full, existing file") << false << true << "ruang disk penuh";
        QTest::newRow("full, new name") << false << false << "ruang disk penuh";
        QTest::newRow("read-only") << true << false << "disk atau foldernya hanya dapat dibaca";
    }
    void aRefusingDiskKeepsTheOldFile()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, existing);
        QFETCH(QString, reason);
        SmallDisk disk(readOnly ? SmallDisk::ReadOnly : SmallDisk::Writable);
        SKIP_UNLESS_MOUNTED(disk);
        const QString path = disk.filePath("laporan.csv");
        // The old content carries its own byte-order mark so it can be compared byte for byte
        // after the failed write.
        const QByteArray older = "\xEF\xBB\xBF" "A\r\nlama\r\n";
        if (existing) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(older), older.size());
        }
        // A read-only disk cannot be filled, so only the writable one is.
        if (!readOnly)
            QVERIFY(disk.fill());
        QList<QVariantList> rows;
        // 2000 rows give the write enough bytes to run into the full disk.
        for (int i = 0; i < 2000; ++i)
            rows.append({QString("baris %1").arg(i)});
        // If nothing throws, message stays empty and the check below fails.
        QString message;
        try {
            widgets::writeCsvFile(path, {{"A"}, rows}, Indonesian);
        } catch (const std::runtime_error &e) {
            message = QString::fromUtf8(e.what());
        }
        QVERIFY2(message.startsWith("Berkas " + path + " tidak dapat disimpan karena " + reason), qPrintable(message));
        // Only the old file may remain, and on a new name nothing at all.
        QCOMPARE(disk.entries(), existing ? QStringList{"laporan.csv"} : QStringList{});
        if (existing) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), older);
        }
    }
};

QTEST_MAIN(CsvExportTest)
#include "tst_csv_export.moc"
