// The saved statement's file: what is written reads back the same, and a file that is not
// one written whole by this program is refused with one sentence, without a crash, a hang
// or an allocation its size does not justify (this executable also runs under the
// sanitizers).

#include <FeeRawatReport.h>
#include <report/ReportBuilder.h>
#include <report/StatementFile.h>
#include <report/StatementFormat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <bit>
#include <limits>
#include <sys/stat.h>

using report::StatementFault;

namespace {

report::SavedStatement feeStatement(int days)
{
    QList<feerawat::FeeRawatRow> rows;
    for (int i = 0; i < days; ++i)
        rows.append({QDate(2026, 1, 1).addDays(i), i + 1, 1000.0 * (i + 1)});
    // Prepared at a place seven hours ahead of UTC: it reads back at that hour.
    const QDateTime preparedAt(QDate(2026, 2, 3), QTime(14, 5, 6, 789), Qt::OffsetFromUTC, 7 * 3600);
    report::ReportBuilder builder(feerawat::frxReport1_feeRawat(),
                                  feerawat::feeRawatData({"Apotek", "Jl. Satu", "Januari", 2026}, rows), preparedAt);
    return {QStringLiteral("Fee Rawat Januari 2026"), preparedAt, builder.buildAll()};
}

// The file format written out by hand, section by section as the documentation gives it,
// so a test can put any value in any field and still seal it with a valid digest.
class FileBuilder {
public:
    FileBuilder &bytes(const QByteArray &raw)
    {
        body_ += raw;
        return *this;
    }
    FileBuilder &u8(quint8 v) { return bytes(QByteArray(1, char(v))); }
    FileBuilder &u32(quint32 v) { return little(v); }
    FileBuilder &i32(qint32 v) { return little(v); }
    FileBuilder &i64(qint64 v) { return little(v); }
    FileBuilder &f64(double v) { return little(std::bit_cast<quint64>(v)); }
    FileBuilder &text(const QByteArray &utf8) { return u32(quint32(utf8.size())).bytes(utf8); }
    FileBuilder &document(const QByteArray &name = "Fee") { return text(name).i64(1767225600000).i32(25200); }
    FileBuilder &page(double width = 210, double height = 297)
    {
        return f64(width).f64(height).u32(1).textItem().u32(1).f64(20).f64(13).f64(120).f64(13).f64(0.26);
    }
    FileBuilder &textItem(double x = 20, double w = 20, const QByteArray &content = "Total")
    {
        f64(x).f64(3).f64(w).f64(5).text(content).text("Calibri").f64(13).f64(0).u8(1);
        return u32(quint32((Qt::AlignRight | Qt::AlignTop).toInt())).u8(1);
    }
    // Header (magic, version, flags, body length), the body, and its SHA-256.
    QByteArray sealed(quint16 version = 1, quint16 flags = 0, qint64 claimedLength = -1) const
    {
        QByteArray file("TARVLAP\x1a", 8);
        appendLittle(file, version);
        appendLittle(file, flags);
        appendLittle(file, quint32(claimedLength < 0 ? body_.size() : claimedLength));
        file += body_;
        return file + QCryptographicHash::hash(file, QCryptographicHash::Sha256);
    }
    qsizetype size() const { return body_.size(); }

private:
    template <typename T> FileBuilder &little(T v)
    {
        appendLittle(body_, v);
        return *this;
    }
    template <typename T> static void appendLittle(QByteArray &out, T v)
    {
        v = qToLittleEndian(v);
        out.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    QByteArray body_;
};

QByteArray withDigestFlipped(QByteArray file)
{
    file[file.size() - 1] = char(file.at(file.size() - 1) ^ 1);
    return file;
}

QByteArray resealed(QByteArray file)
{
    file.chop(32);
    return file + QCryptographicHash::hash(file, QCryptographicHash::Sha256);
}

} // namespace

class StatementFileTest : public QObject {
    Q_OBJECT

private slots:
    // Every page, text, font, alignment, rule and paper size, the name and the moment of
    // preparation (with its offset from UTC) come back as they were written.
    void whatIsWrittenReadsBackTheSame()
    {
        report::SavedStatement statement = feeStatement(100);
        QCOMPARE(statement.pages.size(), 3);
        // A landscape page of another paper with a text in another font, unwrapped.
        report::ReportPage wide;
        wide.sizeMm = QSizeF(297, 210);
        wide.texts.append({QRectF(-1.5, 2.25, 100, 7), QStringLiteral("Rp 1.234,5 — ä€\n2"),
                           report::FontStyle{QStringLiteral("DejaVu Sans"), 13, 10.5, true},
                           Qt::AlignHCenter | Qt::AlignVCenter, false});
        wide.rules.append({QLineF(0, 0, 297, 0), 0.5});
        statement.pages.append(wide);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("januari.tarvenlap"));
        QString error;
        QVERIFY2(report::saveStatementFile(statement, path, &error), qPrintable(error));
        const report::StatementFileRead read = report::readStatementFile(path);
        QCOMPARE(read.fault, StatementFault::None);
        QCOMPARE(read.statement.documentName, statement.documentName);
        QCOMPARE(read.statement.preparedAt, statement.preparedAt);
        QCOMPARE(read.statement.preparedAt.offsetFromUtc(), 7 * 3600);
        QCOMPARE(read.statement.preparedAt.time(), QTime(14, 5, 6, 789));
        QCOMPARE(read.statement.pages.size(), statement.pages.size());
        for (qsizetype i = 0; i < statement.pages.size(); ++i)
            QVERIFY2(read.statement.pages.at(i) == statement.pages.at(i), qPrintable(QString::number(i)));
    }

    void hostileFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<StatementFault>("fault");

        const QByteArray good = FileBuilder().document().u32(2).page().page().sealed();
        QCOMPARE(report::decodeStatement(good).fault, StatementFault::None);
        QCOMPARE(report::decodeStatement(good).statement.pages.size(), 2);

        QTest::newRow("empty") << QByteArray() << StatementFault::NotAStatement;
        QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj") << StatementFault::NotAStatement;
        QTest::newRow("magic only, lower case") << QByteArray("tarvlap\x1a", 8) << StatementFault::NotAStatement;
        QTest::newRow("newer version") << FileBuilder().document().u32(1).page().sealed(2)
                                       << StatementFault::NewerVersion;
        QTest::newRow("unknown flags") << FileBuilder().document().u32(1).page().sealed(1, 4)
                                       << StatementFault::NewerVersion;
        QTest::newRow("version 0") << FileBuilder().document().u32(1).page().sealed(0) << StatementFault::Damaged;

        // Truncated at every boundary between sections: inside and after the header, after
        // the document, after the page count, after each page, and inside the digest.
        const qsizetype documentEnd = 16 + FileBuilder().document().size();
        const qsizetype firstPageEnd = 16 + FileBuilder().document().u32(2).page().size();
        const QList<std::pair<const char *, qsizetype>> cuts{
            {"cut in the magic", 5},          {"cut after the magic", 8},
            {"cut in the header", 12},        {"cut after the header", 16},
            {"cut after the document", documentEnd}, {"cut after the page count", documentEnd + 4},
            {"cut after the first page", firstPageEnd}, {"cut before the digest", good.size() - 32},
            {"cut in the digest", good.size() - 1},
        };
        for (const auto &[name, at] : cuts)
            QTest::newRow(name) << good.left(at) << (at < 8 ? StatementFault::NotAStatement : StatementFault::Truncated);

        QTest::newRow("a byte too many") << good + 'x' << StatementFault::Damaged;
        QTest::newRow("digest does not match") << withDigestFlipped(good) << StatementFault::Damaged;
        QByteArray flipped = good;
        flipped[40] = char(flipped.at(40) ^ 0x10);
        QTest::newRow("a byte changed in a text") << flipped << StatementFault::Damaged;
        QTest::newRow("body length 4 GiB") << FileBuilder().document().u32(1).page().sealed(1, 0, 0xffffffffLL)
                                           << StatementFault::Truncated;

        // Sealed with a valid digest: the reader's own checks must hold.
        QTest::newRow("2^31 pages") << FileBuilder().document().u32(0x80000000u).page().sealed()
                                    << StatementFault::BeyondLimits;
        QTest::newRow("more pages than bytes") << FileBuilder().document().u32(9000).page().sealed()
                                               << StatementFault::Damaged;
        QTest::newRow("no page") << FileBuilder().document().u32(0).sealed() << StatementFault::Damaged;
        QTest::newRow("negative page width") << FileBuilder().document().u32(1).page(-210, 297).sealed()
                                             << StatementFault::BeyondLimits;
        QTest::newRow("page 1 km high") << FileBuilder().document().u32(1).page(210, 1e6).sealed()
                                        << StatementFault::BeyondLimits;
        QTest::newRow("page width NaN")
            << FileBuilder().document().u32(1).page(std::numeric_limits<double>::quiet_NaN(), 297).sealed()
            << StatementFault::BeyondLimits;
        QTest::newRow("negative text width")
            << FileBuilder().document().u32(1).f64(210).f64(297).u32(1).textItem(20, -20).u32(0).sealed()
            << StatementFault::BeyondLimits;
        QTest::newRow("text at infinity")
            << FileBuilder().document().u32(1).f64(210).f64(297).u32(1)
                   .textItem(std::numeric_limits<double>::infinity()).u32(0).sealed()
            << StatementFault::BeyondLimits;
        QTest::newRow("2^31 texts on a page")
            << FileBuilder().document().u32(1).f64(210).f64(297).u32(0x80000000u).bytes(QByteArray(64, 0)).sealed()
            << StatementFault::BeyondLimits;
        QTest::newRow("text length 4 GiB")
            << FileBuilder().document().u32(1).f64(210).f64(297).u32(1).f64(0).f64(0).f64(1).f64(1)
                   .u32(0xffffffffu).bytes(QByteArray(64, 0)).sealed()
            << StatementFault::BeyondLimits;
        QTest::newRow("body shorter than the header says")
            << FileBuilder().text(QByteArray(10, 'a')).sealed().left(16) + QByteArray("\x00\x10\x00\x00", 4)
            << StatementFault::Truncated;
        QTest::newRow("document name not UTF-8")
            << FileBuilder().document("Fee \xff\xfe").u32(1).page().sealed() << StatementFault::Damaged;
        QTest::newRow("offset from UTC of 20 hours")
            << FileBuilder().text("Fee").i64(0).i32(20 * 3600).u32(1).page().sealed() << StatementFault::Damaged;
        QTest::newRow("bold flag 7")
            << resealed(FileBuilder().document().u32(1).page().sealed().replace(
                   QByteArray("\x01\x22\x00\x00\x00", 5), QByteArray("\x07\x22\x00\x00\x00", 5)))
            << StatementFault::Damaged;
        QTest::newRow("alignment bits unknown")
            << resealed(FileBuilder().document().u32(1).page().sealed().replace(
                   QByteArray("\x01\x22\x00\x00\x00", 5), QByteArray("\x01\x22\x00\x00\x40", 5)))
            << StatementFault::Damaged;
    }

    // Each refused with the one sentence its fault has, and nothing of it kept.
    void hostileFilesAreRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(StatementFault, fault);
        const report::DecodedStatement decoded = report::decodeStatement(file);
        QCOMPARE(decoded.fault, fault);
        QVERIFY(decoded.statement.pages.isEmpty());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hostile.tarvenlap"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        const report::StatementFileRead read = report::readStatementFile(path);
        QCOMPARE(read.fault, fault);
        QCOMPARE(read.refusal, report::statementFaultText(fault));
        QVERIFY(read.refusal.endsWith('.') && !read.refusal.contains('\n'));
        QVERIFY(read.statement.pages.isEmpty());
    }

    // What is not a regular file is not opened (a FIFO would wait for a writer for good),
    // and a file larger than any statement is refused before it is read.
    void onlyARegularFileOfSaneSizeIsRead()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.tarvenlap"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString huge = dir.filePath(QStringLiteral("huge.tarvenlap"));
        {
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(report::statement_format::maxFileBytes + 1)); // sparse: no disk taken
        }
        const QList<std::pair<QString, StatementFault>> cases{
            {fifo, StatementFault::Unreadable},
            {dir.path(), StatementFault::Unreadable},
            {dir.filePath(QStringLiteral("missing.tarvenlap")), StatementFault::Unreadable},
            {QStringLiteral("/dev/zero"), StatementFault::Unreadable},
            {huge, StatementFault::BeyondLimits},
        };
        for (const auto &[path, fault] : cases) {
            const report::StatementFileRead read = report::readStatementFile(path);
            QVERIFY2(read.fault == fault, qPrintable(path));
            QVERIFY2(!read.refusal.isEmpty() && !read.refusal.contains('\n'), qPrintable(read.refusal));
        }
    }

    // A save that cannot be done leaves the file of that name as it was: no statement
    // without a page, none the reader would refuse, none into a folder that is not there.
    void aFailedSaveLeavesTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lama.tarvenlap"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("a statement saved earlier");
        }
        report::SavedStatement tooLong = feeStatement(1);
        tooLong.pages.first().texts.first().text = QString(70 * 1024, QLatin1Char('x'));
        const QList<std::pair<report::SavedStatement, QString>> cases{
            {report::SavedStatement{QStringLiteral("Kosong"), QDateTime::currentDateTime(), {}}, path},
            {tooLong, path},
            {feeStatement(1), dir.filePath(QStringLiteral("hilang/baru.tarvenlap"))},
        };
        for (const auto &[statement, target] : cases) {
            QString error;
            QVERIFY(!report::saveStatementFile(statement, target, &error));
            QVERIFY2(error.section('\n', 0, 0).endsWith('.'), qPrintable(error)); // one sentence first
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("a statement saved earlier"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("lama.tarvenlap")});
    }
};

QTEST_MAIN(StatementFileTest) // the builder measures texts with fonts
#include "tst_statementfile.moc"
