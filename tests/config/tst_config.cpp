// The connection settings as the program reads them (cipher, file, database name), the
// version, the installation identity and the session store.

#include "ConfigTestSupport.h"

using namespace configtest;

// Each case works in a folder of its own from freshFolder, so connection and identity files never
// carry over to the next case. The session store sits in the shared data folder, so the cases that
// use it remove its file by path first or last.
class TestConfig : public ConfigTestBase {
    Q_OBJECT
private slots:
    void decipher_data();
    void decipher();
    void encipherIsTheInverse();
    void connectionFile_data();
    void connectionFile();
    void missingConnectionFileGivesEmptySettings();
    void rejectedConnectionFileNamesTheFile();
    void databaseNameIsHostColonName_data();
    void databaseNameIsHostColonName();
    void versionText_data();
    void versionText();
    void compiledVersionIsTheProjects();
    void installationIdentity_data();
    void installationIdentity();
    void sessionStoreKeepsLayoutsOnly();
    void sessionStoreReadOnlyIsUntouched();
    void rejectedSessionStoreReportedOnceAndReplaced_data();
    void rejectedSessionStoreReportedOnceAndReplaced();
    void sessionStoreFileFollowsVersion();
};

// Each plain byte is the cipher code minus the key code at its position, taken modulo 256, as the
// rows below trace.
void TestConfig::decipher_data()
{
    QTest::addColumn<QByteArray>("cipherText");
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // '6' is 0x36: 0x66 - 0x36 = 0x30.
    QTest::newRow("one code") << QByteArray("\x66") << QByteArray("0");
    // The seven codes are chosen so that each gives '0'. The last two only agree if the key starts
    // over at its sixth position.
    QTest::newRow("length kept, key repeats at the sixth")
        << QByteArray("\x66\x60\x68\x69\x63\x66\x60") << QByteArray("0000000");
    QTest::newRow("wrap-around below the key code")
        << QByteArray("\x10") << QByteArray("\xDA"); // 256 + 0x10 - 0x36
    // A zero code wraps as well: 256 - 0x36 = 0xCA.
    QTest::newRow("zero code") << QByteArray(1, '\0') << QByteArray("\xCA");
}

// The size is compared on its own first, so a result that drops or adds bytes fails on the sizes
// rather than on two differing arrays.
void TestConfig::decipher()
{
    QFETCH(QByteArray, cipherText);
    QFETCH(QByteArray, plain);
    const QByteArray result = VigenereCipher::decipher(cipherText, key);
    QCOMPARE(result.size(), cipherText.size());
    QCOMPARE(result, plain);
}

// Every byte value from 0 to 255 goes through encipher and back. The first check makes sure the
// key changed something, so a cipher that returns its input would not pass.
void TestConfig::encipherIsTheInverse()
{
    QByteArray all;
    for (int code = 0; code < 256; ++code)
        all.append(char(code));
    const QByteArray enciphered = VigenereCipher::encipher(all, key);
    QVERIFY(enciphered != all);
    QCOMPARE(VigenereCipher::decipher(enciphered, key), all);
    // An empty key leaves the text as it was.
    QCOMPARE(VigenereCipher::decipher("abc", QByteArray()), QByteArray("abc"));
}

// Every row holds the same four values in a different encoding or shape, and connectionFile
// expects the same settings from each. The reader therefore has to take the encoding from the mark
// or the declaration, or else read the bytes as windows-1252.
void TestConfig::connectionFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString utf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    QTest::newRow("UTF-8 with mark")
        << QByteArray("\xEF\xBB\xBF") + connectionXml(utf8Declaration).toUtf8();
    QTest::newRow("UTF-8 declared, no mark") << connectionXml(utf8Declaration).toUtf8();
    QTest::newRow("UTF-16 with mark") << utf16WithMark(
        connectionXml("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"));
    QTest::newRow("Windows-1252 declared") << windows1252::encode(
        connectionXml("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"no\"?>\n"));
    // With neither mark nor declaration, the cipher codes above 0x7F only come back right if the
    // bytes are read as windows-1252.
    QTest::newRow("no mark, no declaration") << windows1252::encode(connectionXml(QString()));
    QTest::newRow("declaration without encoding")
        << windows1252::encode(connectionXml("<?xml version=\"1.0\"?>\n"));
    QTest::newRow("other root name") << connectionXml(utf8Declaration, "Settings").toUtf8();
    QTest::newRow("element names in other case")
        << connectionXml(utf8Declaration, "Configuration", {"DBHOST", "DbName", "dbUser", "DBPASSWD"})
               .toUtf8();
    // Unknown elements must be skipped, and a dbname nested one level down must not win over the
    // top-level one. The &#46; entity must come out as a dot. The dbuser text is written as raw
    // bytes instead of through enciphered, yet it is compared with the same user.
    QTest::newRow("extra elements and entities")
        << QByteArray("<Configuration><extra>1</extra><dbhost>srv1</dbhost>"
                      "<nested><dbname>wrong</dbname></nested>"
                      "<dbname>/data/db&#46;fdb</dbname><dbuser>\x8Aq\x8A\x8Fx\x84</dbuser>"
                      "<dbpasswd>")
               + windows1252::encode(enciphered("tarven3")) + "</dbpasswd><z/></Configuration>";
}

// The connection file is dodide.xmlx in the given folder. The user and password must come back
// deciphered.
void TestConfig::connectionFile()
{
    QFETCH(QByteArray, bytes);
    const QString folder = freshFolder();
    writeAll(folder + "/dodide.xmlx", bytes);
    const auto kunci = readConnectionFile(folder);
    QCOMPARE(kunci->dbhost(), QStringLiteral("srv1"));
    QCOMPARE(kunci->dbname(), QStringLiteral("/data/db.fdb"));
    QCOMPARE(kunci->dbuser(), QStringLiteral("TARVEN"));
    QCOMPARE(kunci->dbpasswd(), QStringLiteral("tarven3"));
}

// A file holding only dbhost gives empty strings for the other three instead of failing. A folder
// with no file at all gives empty settings too.
void TestConfig::missingConnectionFileGivesEmptySettings()
{
    const QString folder = freshFolder();
    writeAll(folder + "/dodide.xmlx", "<Configuration><dbhost>only</dbhost></Configuration>");
    auto partial = readConnectionFile(folder);
    QCOMPARE(partial->dbhost(), QStringLiteral("only"));
    QCOMPARE(partial->dbname(), QString());
    QCOMPARE(partial->dbuser(), QString());
    QCOMPARE(partial->dbpasswd(), QString());

    const auto missing = readConnectionFile(freshFolder());
    QCOMPARE(missing->dbhost(), QString());
    QCOMPARE(missing->dbpasswd(), QString());
}

void TestConfig::rejectedConnectionFileNamesTheFile()
{
    const QString folder = freshFolder();
    // The closing tag does not match the opening one, so FormCreate must throw XmlFileError. Its
    // message has to carry the full path and "baris 1", where the mismatch sits.
    writeAll(folder + "/dodide.xmlx", "<Configuration><dbhost>srv1</dbname></Configuration>");
    TForm1_kunci kunci(folder);
    try {
        kunci.FormCreate();
        QFAIL("a malformed connection file was accepted");
    } catch (const XmlFileError &error) {
        QVERIFY2(error.message().contains(folder + "/dodide.xmlx"), qPrintable(error.message()));
        QVERIFY2(error.message().contains("baris 1"), qPrintable(error.message()));
    }
}

// The database name is host, a colon, then name. The colon stays when either side is empty, so an
// empty host and name give ":".
void TestConfig::databaseNameIsHostColonName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("databaseName");
    QTest::newRow("both") << "srv1" << "/data/db.fdb" << "srv1:/data/db.fdb";
    QTest::newRow("both missing") << "" << "" << ":";
    QTest::newRow("host missing") << "" << "/data/db.fdb" << ":/data/db.fdb";
    QTest::newRow("name missing") << "srv1" << "" << "srv1:";
}

void TestConfig::databaseNameIsHostColonName()
{
    QFETCH(QString, host);
    QFETCH(QString, name);
    QFETCH(QString, databaseName);
    const QString folder = freshFolder();
    XmlFileStorage file;
    // A missing value is left out of the file rather than written empty.
    if (!host.isEmpty())
        file.setRootValue("dbhost", host);
    if (!name.isEmpty())
        file.setRootValue("dbname", name);
    file.setRootValue("dbuser", enciphered("TARVEN"));
    file.setRootValue("dbpasswd", enciphered("tarven3"));
    QVERIFY(file.save(folder + "/dodide.xmlx"));
    const auto kunci = readConnectionFile(folder);

    // The holder starts with placeholder values, which shows that ApplyConnectionSettings
    // overwrites them. Afterwards the connection must be set to connect on first use and must not
    // be connected yet.
    DataHolder holder;
    holder.db1.setDatabaseName("design-time placeholder");
    holder.db1.setUserName("placeholder");
    ApplyConnectionSettings(holder.db1, *kunci);
    QCOMPARE(holder.db1.params().databaseName, databaseName);
    QCOMPARE(holder.db1.params().userName, QStringLiteral("TARVEN"));
    QCOMPARE(holder.db1.params().password, QStringLiteral("tarven3"));
    QVERIFY(holder.db1.connectOnUse());
    QVERIFY(!holder.db1.isConnected());
}

// The four parts are joined with dots. 40000 and 65535 must print as they are, not as negatives.
// With no version block, every part reads -1.
void TestConfig::versionText_data()
{
    QTest::addColumn<std::optional<TVersionInfo::Block>>("block");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.2.3.4") << std::optional(TVersionInfo::Block{1, 2, 3, 4}) << "1.2.3.4";
    QTest::newRow("unsigned parts") << std::optional(TVersionInfo::Block{0, 3, 7, 40000})
                                    << "0.3.7.40000";
    QTest::newRow("largest parts") << std::optional(TVersionInfo::Block{65535, 0, 0, 65535})
                                   << "65535.0.0.65535";
    QTest::newRow("no version block") << std::optional<TVersionInfo::Block>() << "-1.-1.-1.-1";
}

void TestConfig::versionText()
{
    QFETCH(std::optional<TVersionInfo::Block>, block);
    QFETCH(QString, text);
    const TVersionInfo info(block);
    QCOMPARE(GetVersionText(info), text);
    // Indices 0 and 5 give -1 whatever the block holds.
    QCOMPARE(info.VersionPart(0), -1);
    QCOMPARE(info.VersionPart(5), -1);
}

// Without an argument, GetVersionText reads the program's own version block, which must match the
// version the macro names.
void TestConfig::compiledVersionIsTheProjects()
{
    QCOMPARE(GetVersionText(), QStringLiteral(TARVEN_EXPECTED_VERSION));
}

// A missing file gives an empty name and address. The address is read whole even with a comma in
// it, quoted or not. A missing key gives an empty string.
void TestConfig::installationIdentity_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::newRow("missing file") << QByteArray() << "" << "";
    QTest::newRow("UTF-8 texts") << QByteArray("[institusi]\nnama=Klinik Sehat \xC3\xA9\n"
                                               "alamat=\"Jl. Merdeka 1, Bandung\"\n")
                                 << QStringLiteral("Klinik Sehat \u00E9")
                                 << "Jl. Merdeka 1, Bandung";
    QTest::newRow("unquoted comma") << QByteArray("[institusi]\nnama=A\nalamat=Jl. B 2, Bogor\n")
                                    << "A" << "Jl. B 2, Bogor";
    QTest::newRow("missing key") << QByteArray("[institusi]\nnama=A\n") << "A" << "";
}

void TestConfig::installationIdentity()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, name);
    QFETCH(QString, address);
    const QString folder = freshFolder();
    // The empty row stands for no file, so nothing is written and both values must read as empty.
    if (!ini.isEmpty())
        writeAll(folder + "/tarven-institusi.ini", ini);
    TForm1_kunci kunci(folder);
    const auto form = createForm111(kunci, folder);
    QCOMPARE(form->institutionName(), name);
    QCOMPARE(form->institutionAddress(), address);

    // What the tool writes reads back the same way.
    const QString written = freshFolder();
    QString error;
    // The same values are written into another folder and read back, so the writer and the reader
    // agree on the file's format, comma and accented letter included.
    const InstallationIdentity identity{name, address};
    QVERIFY2(identity.write(written, &error), qPrintable(error));
    const InstallationIdentity reread = InstallationIdentity::read(written);
    QCOMPARE(reread.name, name);
    QCOMPARE(reread.address, address);
}

// Values put into storageUmum during the run, such as pegawai and log_pemakai, stay in memory
// only. Only form layouts reach the file, and only when the form goes at the end of the block.
void TestConfig::sessionStoreKeepsLayoutsOnly()
{
    const QString folder = freshFolder();
    TForm1_kunci kunci(folder);
    const QString path = TForm111::sessionStoreFolder() + "/tarven-" + GetVersionText() + ".xml";
    // The test starts with no store for this version, so restore finds nothing and the designed
    // value stays.
    QFile::remove(path);
    {
        const auto form = createForm111(kunci, folder);
        QCOMPARE(form->storageUmum.text("versi"), GetVersionText());
        QCOMPARE(form->storageUmum.text("PEGAWAI"), QString());
        QCOMPARE(form->storageUmum.text("jenis_jual"), QString());
        form->storageUmum.setValue("pegawai", "Budi Santoso");
        form->storageUmum.setValue("log_pemakai", "L000000042");

        QString columns = "designed";
        FormStorage layout(form->xml, "Form1_feeRawat");
        layout.addProperty("grid1.Columns", [&] { return columns; },
                           [&](const QString &v) { columns = v; });
        layout.restore();
        QCOMPARE(columns, QStringLiteral("designed"));
        QVERIFY(!QFile::exists(path));
        columns = "tanggal:90";
        layout.save();
        QVERIFY(!QFile::exists(path)); // written once, at exit
    }
    // The form has been destroyed at this point, which is when the store gets written.
    const QByteArray file = readAll(path);
    QVERIFY(file.contains("<Form1_feeRawat>"));
    QVERIFY(file.contains("tanggal:90"));
    // Neither the employee name, the session log code nor the storageUmum keys may appear in the
    // file.
    for (const char *never : {"Budi", "L000000042", "<pegawai", "<log_pemakai", "<versi"})
        QVERIFY2(!file.contains(never), never);

    // A later start reads the layout back, but not the employee.
    const auto next = createForm111(kunci, folder);
    QCOMPARE(next->storageUmum.text("pegawai"), QString());
    QCOMPARE(next->xml.readString("Form1_feeRawat", "grid1.Columns"), QStringLiteral("tanggal:90"));
}

// A store the user cannot write must fail to save and keep its original bytes. The edit made in
// memory is lost.
void TestConfig::sessionStoreReadOnlyIsUntouched()
{
    const QString folder = freshFolder();
    TForm1_kunci kunci(folder);
    const QString path = TForm111::sessionStoreFolder() + "/tarven-" + GetVersionText() + ".xml";
    QDir().mkpath(TForm111::sessionStoreFolder());
    QFile::remove(path);
    const QByteArray original = "<Configuration><View><p>1</p></View></Configuration>";
    writeAll(path, original);
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    {
        const auto form = createForm111(kunci, folder);
        form->xml.writeString("View", "p", "2");
        QVERIFY(!form->writeSessionStore());
    }
    QCOMPARE(readAll(path), original);
    // Write permission is given back before the file is removed.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(path);
}

// Broken, too deep or too large: the store is reported once, the run goes on with an
// empty one, and the exit replaces it with a small file.
void TestConfig::rejectedSessionStoreReportedOnceAndReplaced_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not XML") << QByteArray("this is not XML");
    // The opening tags come first and then the closing ones, so the document is well formed and
    // only its depth is wrong.
    QByteArray deep = "<Configuration>";
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    for (int i = 0; i < 10000; ++i)
        deep += "</a>";
    QTest::newRow("10,000 nested elements") << deep + "</Configuration>";
    // The text alone holds sessionStoreMaxBytes bytes, so the file is over the bound even before
    // the tags are counted.
    QTest::newRow("larger than the bound")
        << "<Configuration><View><p>" + QByteArray(int(TForm111::sessionStoreMaxBytes), 'x')
               + "</p></View></Configuration>";
}

void TestConfig::rejectedSessionStoreReportedOnceAndReplaced()
{
    QFETCH(QByteArray, content);
    const QString folder = freshFolder();
    TForm1_kunci kunci(folder);
    const QString path = TForm111::sessionStoreFolder() + "/tarven-" + GetVersionText() + ".xml";
    QDir().mkpath(TForm111::sessionStoreFolder());
    writeAll(path, content);
    QStringList reports;
    {
        // The form is built directly instead of through createForm111, so the error report is in
        // place before FormCreate reads the store.
        TForm111 form(kunci, folder);
        form.setErrorReport([&](const QString &message) { reports << message; });
        form.FormCreate(); // start-up carries on
        QCOMPARE(form.storageUmum.text("versi"), GetVersionText());
        // The rejected store is dropped entirely: its document has no children.
        QVERIFY(form.xml.document().children.isEmpty());
        form.xml.writeString("View", "p", "after");
    }
    // The fault is reported exactly once, naming the file. The exit then overwrites the file with
    // only the value written after start-up, which keeps it under 1 KiB.
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().contains(path), qPrintable(reports.first()));
    XmlFileStorage replaced;
    replaced.load(path);
    QCOMPARE(replaced.readString("View", "p"), QStringLiteral("after"));
    QVERIFY(QFileInfo(path).size() < 1024);
    QFile::remove(path);
}

// A form whose FormCreate has not run has no file bound, so writeSessionStore returns false. After
// FormCreate the file is tarven-<version>.xml in the data folder that initTestCase set through
// XDG_DATA_HOME.
void TestConfig::sessionStoreFileFollowsVersion()
{
    const QString folder = freshFolder();
    TForm1_kunci kunci(folder);
    TForm111 unbound(kunci, folder);
    QVERIFY(!unbound.writeSessionStore()); // nothing is written before FormCreate
    const auto form = createForm111(kunci, folder);
    QCOMPARE(form->xml.fileName(),
             dataFolder() + "/tarven-" + TARVEN_EXPECTED_VERSION + ".xml");
}

// The test runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
