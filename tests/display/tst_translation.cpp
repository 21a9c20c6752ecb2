// The Indonesian translation of Qt's own dialogs: when it is installed, what a broken or
// missing file does, and that each entry keeps what Qt fills in or binds to a key.
#include "Translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Looks up the Cancel text in the QPlatformTheme context, the text Qt's standard buttons use; it
// stays "Cancel" while no installed translator supplies another.
QString cancelButton() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

struct Entry {
    QString context, source, translation;
};

// Parses a .ts file: each context's name element sets the current context, each source starts a
// new entry under it, and the translation that follows fills the last entry. An unreadable file
// gives an empty list, which the size check later fails.
QList<Entry> entriesOf(const QString &tsPath)
{
    QFile file(tsPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Entry> entries;
    QString context;
    QXmlStreamReader xml(&file);
    // readNextStartElement also returns false at end elements, so the atEnd test keeps the loop
    // going to the end of the document. A parse error makes atEnd true and ends the loop.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"source")
            entries.append({context, xml.readElementText(), {}});
        else if (xml.name() == u"translation" && !entries.isEmpty())
            entries.last().translation = xml.readElementText();
    }
    return entries;
}

QStringList placeholders(const QString &text)
{
    QStringList found;
    // Matches %1, %12 and %L1. The list is sorted so a translation may put the markers in another
    // order and still compare equal.
    static const QRegularExpression marker(QStringLiteral("%L?\\d+"));
    for (const auto &match : marker.globalMatch(text))
        found.append(match.captured());
    found.sort();
    return found;
}

// A single '&' marks the key that goes with Alt; "&&" is a literal ampersand.
int mnemonics(QString text)
{
    // Escaped pairs go first: "Save && &Quit" becomes "Save  &Quit", which counts 1.
    return int(text.remove(QStringLiteral("&&")).count(QLatin1Char('&')));
}

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT

private slots:
    void whoGetsIndonesian_data();
    void whoGetsIndonesian();
    void brokenFilesLeaveQtInEnglish_data();
    void brokenFilesLeaveQtInEnglish();
    void embeddedTranslationServesQtAndOwnTexts();
    void entriesKeepPlaceholdersAndKeys();
};

void TestTranslation::whoGetsIndonesian_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("systemLocale");
    QTest::addColumn<bool>("wanted");
    // An empty setting defers to the system locale; only Indonesian systems get the translation.
    QTest::newRow("Indonesian system") << "" << "id_ID" << true;
    QTest::newRow("English system") << "" << "en_US" << false;
    QTest::newRow("C locale") << "" << "C" << false;
    // A non-empty setting decides alone, so "id" wins even over the C locale.
    QTest::newRow("forced on C") << "id" << "C" << true;
    // A codeset suffix after the locale name still counts as Indonesian.
    QTest::newRow("forced with codeset") << "id_ID.UTF-8" << "en_US" << true;
    // And "en" keeps English even on an Indonesian system.
    QTest::newRow("forced English on Indonesian") << "en" << "id_ID" << false;
    QTest::newRow("a language without translation") << "" << "fr_FR" << false;
}

void TestTranslation::whoGetsIndonesian()
{
    QFETCH(QString, setting);
    QFETCH(QString, systemLocale);
    QFETCH(bool, wanted);
    QCOMPARE(translation::indonesianWanted(setting, QLocale(systemLocale)), wanted);
}

void TestTranslation::brokenFilesLeaveQtInEnglish_data()
{
    // An empty cell means no file is written, so the missing-file case uses the same path.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a translation") << QByteArray("<TS>this is the source, not the compiled file</TS>\n");
    // The size is passed explicitly so all 17 bytes are written; they do not form a valid compiled
    // translation.
    QTest::newRow("cut short") << QByteArray("\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd\x42", 17);
}

void TestTranslation::brokenFilesLeaveQtInEnglish()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("tarven_id.qm");
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Expects a warning that names the file and English; QTest also fails the test if no such
    // warning is emitted.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("tarven_id.qm.*English"));
    QVERIFY(!translation::installIndonesian(*QCoreApplication::instance(), path));
    // Qt's own button text must stay English after a failed install.
    QCOMPARE(cancelButton(), QStringLiteral("Cancel"));
}

// Runs after the broken files: from here on the translation stays installed.
void TestTranslation::embeddedTranslationServesQtAndOwnTexts()
{
    // Called with no path, it installs the embedded translation. The English checks in the earlier
    // tests rely on slots running in the order they are declared.
    QVERIFY(translation::installIndonesian(*QCoreApplication::instance()));
    QCOMPARE(cancelButton(), QStringLiteral("Batal"));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Tempel"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Nama berkas:"));
    // The same translation also serves the program's own contexts, not only Qt's.
    QCOMPARE(QCoreApplication::translate("report::ReportPreview", "of %1"), QStringLiteral("dari %1"));
    QCOMPARE(QCoreApplication::translate("widgets::DBGrid", "Search"), QStringLiteral("Cari"));
}

void TestTranslation::entriesKeepPlaceholdersAndKeys()
{
    const QList<Entry> entries = entriesOf(QStringLiteral(TARVEN_TS_FILE));
    // More than 300 entries guards against a parse that silently read little or nothing.
    QVERIFY(entries.size() > 300);
    for (const Entry &e : entries) {
        // Each failure message names the context and source text of the entry at fault.
        const QByteArray where = (e.context + ": " + e.source).toUtf8();
        QVERIFY2(!e.translation.isEmpty(), where.constData());
        QVERIFY2(placeholders(e.translation) == placeholders(e.source), where.constData());
        QVERIFY2(mnemonics(e.translation) == mnemonics(e.source), where.constData());
    }
}

QTEST_GUILESS_MAIN(TestTranslation)
#include "tst_translation.moc"
