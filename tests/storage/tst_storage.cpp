/*
 * Tests the storage layer through its public calls: the Windows-1252 conversion that the database
 * and the files share, the XML file store's load limits, layout, round trips and failure handling,
 * the case-insensitive session values, and FormStorage, which binds named properties to getter and
 * setter pairs and moves them to and from a store section. Most file tests write into dir_, one
 * temporary folder that lives as long as the test object, so each uses its own file name to keep
 * out of the others' way.
 */
#include "storage/FormStorage.h"
#include "storage/SessionValues.h"
#include "storage/Windows1252.h"
#include "storage/XmlFileStorage.h"

#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {


} // namespace

class TestStorage : public QObject {
    Q_OBJECT
private slots:
    void everyWindows1252CodeSurvives();
    void firstUnmappableCharacter_data();
    void firstUnmappableCharacter();
    void loadBoundsRejectDeepAndLargeFiles_data();
    void loadBoundsRejectDeepAndLargeFiles();
    void savedFileHasTheHouseLayout();
    void valuesSurviveSaveAndLoad_data();
    void valuesSurviveSaveAndLoad();
    void missingFileGivesEmptyDocument();
    void rejectedFileNamesFileAndLine();
    void readOnlyFileIsLeftUntouched();
    void saveCreatesTheFolder();
    void saveWithoutFileNameFails();
    void elementNamesReplaceInvalidCharacters_data();
    void elementNamesReplaceInvalidCharacters();
    void rootValuesIgnoreCase();
    void sessionValuesByNameRegardlessOfCase();
    void formStorageRestoresWhatItSaved();
    void formStorageKeepsMissingAndSurvivesErrors();

private:
    // Shared by the file tests and removed with the test object; the load-bounds test makes its
    // own folder for each row instead.
    QTemporaryDir dir_;
};

void TestStorage::everyWindows1252CodeSurvives()
{
    // Every byte value once, in order, so position in the decoded text equals the byte's code.
    QByteArray all;
    for (int code = 0; code < 256; ++code)
        all.append(char(code));
    const QString text = windows1252::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text.at(0x80), QChar(0x20AC)); // euro sign
    // Encoding the decoded text gives back all 256 bytes, so no byte is lost or merged, including
    // codes the page leaves undefined.
    QCOMPARE(windows1252::encode(text), all);
    // A character outside the code page is replaced one for one by a question mark, keeping the
    // text's length.
    QCOMPARE(windows1252::encode(QStringLiteral("a\u03B1b")), QByteArray("a?b"));
}

void TestStorage::firstUnmappableCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position"); // -1: fits
    QTest::addColumn<QString>("character");
    QTest::newRow("ASCII") << QStringLiteral("dr. Andi") << -1 << QString();
    QTest::newRow("code page letters") << QStringLiteral("Jos\u00E9 \u20AC \u0152") << -1 << QString();
    // These two are undefined in the page yet map to the same code, so they count as fitting.
    QTest::newRow("undefined codes map to themselves") << QStringLiteral("\u0081\u008D") << -1 << QString();
    // The position counts from zero: "dr. " takes indexes 0 to 3, so the first character that does
    // not fit is at 4.
    QTest::newRow("Chinese") << QStringLiteral("dr. \u738B\u533B\u751F") << 4 << QStringLiteral("\u738B");
    QTest::newRow("Polish") << QStringLiteral("has\u0142o") << 3 << QStringLiteral("\u0142");
    // The emoji is two UTF-16 units; the position is that of its first unit, and characterAt
    // returns the whole character, not half of it.
    QTest::newRow("emoji is one character") << QStringLiteral("a \U0001F600") << 2 << QStringLiteral("\U0001F600");
}

// The one conversion the database and the files share: what does not fit is found, and
// it is exactly what encoding would replace.
void TestStorage::firstUnmappableCharacter()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, character);
    const auto at = windows1252::firstUnmappable(text);
    // An empty result stands for text that fits, compared here as -1.
    QCOMPARE(at ? int(*at) : -1, position);
    QCOMPARE(windows1252::fits(text), position < 0);
    // Decoding the encoded text gives the original back exactly when nothing was replaced.
    QCOMPARE(windows1252::decode(windows1252::encode(text)) == text, position < 0);
    if (at)
        QCOMPARE(windows1252::characterAt(text, *at), character);
}

void TestStorage::loadBoundsRejectDeepAndLargeFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("accepted");
    // Configuration, a and b make three levels, which the depth limit of 3 accepts.
    QTest::newRow("within both") << QByteArray("<Configuration><a><b>x</b></a></Configuration>") << true;
    // The c element is a fourth level, one past the limit.
    QTest::newRow("one level too deep") << QByteArray("<Configuration><a><b><c/></b></a></Configuration>") << false;
    // The root's 15-byte start tag, 70 bytes and a 16-byte end tag make 101 bytes, one over the
    // limit of 100.
    QTest::newRow("one byte too large") << "<Configuration>" + QByteArray(70, 'x') + "</Configuration>" << false;
}

void TestStorage::loadBoundsRejectDeepAndLargeFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath("store.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    XmlFileStorage storage;
    // A byte limit of 100 and a depth limit of 3, as the rows above count them.
    storage.setReadLimits(100, 3);
    bool rejected = false;
    try {
        storage.load(path);
    } catch (const XmlFileError &) {
        rejected = true;
    }
    QCOMPARE(!rejected, accepted);
    // A rejected file leaves the document empty; an accepted one holds the root's child.
    QCOMPARE(storage.document().children.isEmpty(), !accepted);
}

void TestStorage::savedFileHasTheHouseLayout()
{
    XmlFileStorage storage;
    storage.writeString("Form1_feeRawat", "grid1.Columns", "a\u00E9");
    const QString path = dir_.filePath("layout.xml");
    QVERIFY(storage.save(path));
    // The declaration names Windows-1252, nesting is indented by two spaces per level, and the
    // accented letter is written as the single byte it has in that page.
    QCOMPARE(readAll(path),
             QByteArray("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"no\"?>\n"
                        "<Configuration>\n"
                        "  <Form1_feeRawat>\n"
                        "    <grid1.Columns>a\xE9</grid1.Columns>\n"
                        "  </Form1_feeRawat>\n"
                        "</Configuration>\n"));
}

void TestStorage::valuesSurviveSaveAndLoad_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << QString();
    QTest::newRow("markup characters") << QStringLiteral("<a href=\"x\">&amp;</a>");
    QTest::newRow("surrounding spaces") << QStringLiteral("  two  ");
    // A standard XML reader turns CR LF and a lone CR into LF, so this row checks that the breaks
    // come back as written.
    QTest::newRow("line breaks and tab") << QStringLiteral("a\r\nb\tc\rd");
    QTest::newRow("windows-1252 letters") << QStringLiteral("\u20AC\u00E9\u00FF\u0081");
    // These cannot be written as Windows-1252 bytes, yet must be read back unchanged, so values
    // are not passed through the lossy encoding checked above.
    QTest::newRow("outside the code page") << QStringLiteral("\u03B1\u4E2D\U0001F600");
}

void TestStorage::valuesSurviveSaveAndLoad()
{
    QFETCH(QString, value);
    XmlFileStorage storage;
    storage.writeString("section", "name", value);
    // A second value in the same section, to check that the first one does not disturb its
    // neighbour.
    storage.writeString("section", "other", "x");
    const QString path = dir_.filePath("roundtrip.xml");
    QVERIFY(storage.save(path));

    XmlFileStorage reread;
    reread.load(path);
    QVERIFY(reread.valueExists("section", "name"));
    QCOMPARE(reread.readString("section", "name"), value);
    QCOMPARE(reread.readString("section", "other"), QStringLiteral("x"));
}

void TestStorage::missingFileGivesEmptyDocument()
{
    XmlFileStorage storage;
    storage.writeString("old", "value", "1");
    // Loading a file that does not exist replaces what was in memory with an empty Configuration
    // root, so readString falls back to the default it is given.
    storage.load(dir_.filePath("does-not-exist.xml"));
    QCOMPARE(storage.document().name, QStringLiteral("Configuration"));
    QVERIFY(storage.document().children.isEmpty());
    QCOMPARE(storage.readString("old", "value", "default"), QStringLiteral("default"));
}

void TestStorage::rejectedFileNamesFileAndLine()
{
    const QString path = dir_.filePath("broken.xml");
    // The element opened as a is closed as b on the file's third line.
    writeAll(path, "<?xml version=\"1.0\"?>\n<Configuration>\n  <a>1</b>\n</Configuration>\n");
    XmlFileStorage storage;
    try {
        storage.load(path);
        QFAIL("a malformed file was accepted");
    } catch (const XmlFileError &error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        // The message names the line of the fault with the word the program's messages use for a
        // line.
        QVERIFY2(error.message().contains("baris 3"), qPrintable(error.message()));
    }
    // A failed load leaves an empty document, not what had been read up to the fault.
    QVERIFY(storage.document().children.isEmpty());
}

void TestStorage::readOnlyFileIsLeftUntouched()
{
    const QString path = dir_.filePath("readonly.xml");
    const QByteArray original = "<Configuration><kept>1</kept></Configuration>";
    writeAll(path, original);
    // Write permission is removed, so the save must fail and leave the old bytes in place.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    XmlFileStorage storage;
    storage.writeString("new", "value", "2");
    QVERIFY(!storage.save(path));
    QCOMPARE(readAll(path), original);
    // Write permission is given back so the temporary folder can remove the file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestStorage::saveCreatesTheFolder()
{
    // Two folders that do not exist yet; save has to make them.
    const QString path = dir_.filePath("deeper/still/store.xml");
    XmlFileStorage storage;
    // A store with nothing written still saves a file that loads with the Configuration root.
    QVERIFY(storage.save(path));
    storage.load(path);
    QCOMPARE(storage.document().name, QStringLiteral("Configuration"));
}

void TestStorage::saveWithoutFileNameFails()
{
    XmlFileStorage storage;
    // With no path given and no file loaded before, there is nowhere to save.
    QVERIFY(!storage.save());
}

void TestStorage::elementNamesReplaceInvalidCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("valid") << "grid1.Columns" << "grid1.Columns";
    // Each character not allowed in an element name becomes an underscore, one for one.
    QTest::newRow("spaces and slash") << "a b/c" << "a_b_c";
    // A name may not start with a digit or a dash, so that first character is replaced too; an
    // empty name becomes a single underscore.
    QTest::newRow("leading digit") << "1abc" << "_abc";
    QTest::newRow("leading dash") << "-x" << "_x";
    QTest::newRow("empty") << "" << "_";
}

void TestStorage::elementNamesReplaceInvalidCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(XmlFileStorage::elementName(name), expected);

    // The stored name is read back under the name the caller used.
    XmlFileStorage storage;
    storage.writeString(name, name, "v");
    const QString path = dir_.filePath("names.xml");
    QVERIFY(storage.save(path));
    storage.load(path);
    // Reading with the caller's name maps it the same way, so the value is found again after the
    // file round trip.
    QCOMPARE(storage.readString(name, name), QStringLiteral("v"));
}

void TestStorage::rootValuesIgnoreCase()
{
    XmlFileStorage storage;
    storage.setRootValue("dbhost", "srv1");
    // Names of root values are matched regardless of case; a name never set reads as an empty
    // string.
    QCOMPARE(storage.rootValue("DBHOST"), QStringLiteral("srv1"));
    QCOMPARE(storage.rootValue("dbname"), QString());
}

void TestStorage::sessionValuesByNameRegardlessOfCase()
{
    // The names given here exist from the start but hold nothing, so they read as empty text.
    SessionValues values({"pegawai", "log_pemakai", "jenis_jual", "versi"});
    QCOMPARE(values.text("jenis_jual"), QString());
    QVERIFY(values.contains("pegawai"));
    QCOMPARE(values.text("pegawai"), QString());
    // A name never given or set has no valid value, and its text is empty as well.
    QVERIFY(!values.value("never").isValid());
    QCOMPARE(values.text("never"), QString());

    values.setValue("pegawai", "Budi");
    QCOMPARE(values.text("PEGAWAI"), QStringLiteral("Budi"));
    // Setting under another case overwrites the same entry instead of adding a second one.
    values.setValue("Pegawai", "Sari");
    QCOMPARE(values.text("pegawai"), QStringLiteral("Sari"));

    // Names not listed at construction can still be added later.
    values.setValue("added", 42);
    QVERIFY(values.contains("ADDED"));
    QCOMPARE(values.value("Added").toInt(), 42);
}

void TestStorage::formStorageRestoresWhatItSaved()
{
    XmlFileStorage store;
    QString columns = "designed";
    {
        FormStorage layout(store, "Form1_feeRawat");
        layout.addProperty("grid1.Columns", [&] { return columns; },
                           [&](const QString &v) { columns = v; });
        // With nothing stored, restore leaves the designed value alone and creates no section.
        layout.restore();
        QCOMPARE(columns, QStringLiteral("designed"));
        QVERIFY(!store.sectionExists("Form1_feeRawat"));
        columns = "tanggal=80;jumlah=120";
        layout.save();
    }
    QVERIFY(store.sectionExists("Form1_feeRawat"));
    columns = "designed";
    // A new FormStorage on the same store and section restores what the first one saved.
    FormStorage again(store, "Form1_feeRawat");
    again.addProperty("grid1.Columns", [&] { return columns; },
                      [&](const QString &v) { columns = v; });
    again.restore();
    QCOMPARE(columns, QStringLiteral("tanggal=80;jumlah=120"));
}

void TestStorage::formStorageKeepsMissingAndSurvivesErrors()
{
    XmlFileStorage store;
    store.writeString("View", "broken", "x");
    store.writeString("View", "good", "applied");
    QString missing = "kept";
    QString good;
    FormStorage layout(store, "View");
    // Its setter throws; restore has to go on with the properties after it.
    layout.addProperty("broken", [] { return QString(); },
                       [](const QString &) { throw std::runtime_error("does not fit"); });
    layout.addProperty("missing", [&] { return missing; }, [&](const QString &v) { missing = v; });
    layout.addProperty("good", [&] { return good; }, [&](const QString &v) { good = v; });
    layout.restore();
    // A property with nothing stored keeps its current value, as its setter is not called.
    QCOMPARE(missing, QStringLiteral("kept"));
    QCOMPARE(good, QStringLiteral("applied"));
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
