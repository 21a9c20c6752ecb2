// What the installer's tool writes and what the program then does with it: read back,
// refused input, the file's owner and mode, and a file the program never rewrites.

#include "ConfigTestSupport.h"

using namespace configtest;

// Each slot that has a _data twin runs once per row of that table. The helpers it calls
// unqualified (freshFolder, runTool, readConnectionFile, writeAll, readAll) come from the
// configtest support. runTool takes the arguments, an optional buffer for the tool's error output
// and the bytes fed to its standard input, and returns the exit code.
class TestConnfileOutput : public ConfigTestBase {
    Q_OBJECT
private slots:
    void toolOutputReadsBack_data();
    void toolOutputReadsBack();
    void toolWritesInstallationIdentity();
    void toolRejectsIncompleteOrUnstorableInput_data();
    void toolRejectsIncompleteOrUnstorableInput();
    void toolWritesTheFileForItsOwnerOnly_data();
    void toolWritesTheFileForItsOwnerOnly();
    void connectionFileOthersMayReadIsWarned_data();
    void connectionFileOthersMayReadIsWarned();
    void existingConnectionFileIsNeverRewritten_data();
    void existingConnectionFileIsNeverRewritten();
    void toolMadeFileKeepsBytesAndMode();
    void missingConnectionFileIsCreatedAtExit();
    void rejectedConnectionFileIsNeverReplaced();
};

// Rows check that what the tool stores can be read back exactly. "markup and spaces" needs &, <
// and > escaped in the XML, and the quotes and the leading and trailing spaces kept.
void TestConnfileOutput::toolOutputReadsBack_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "TARVEN" << "tarven3";
    QTest::newRow("markup and spaces") << "a&b <c>" << " \"pass word\" ";
    // Enciphered, the user wraps to "5* " and the password to CR, LF, tab, 0xB9, 0xB4.
    QTest::newRow("codes that wrap and line breaks")
        << QStringLiteral("\u00FF\u00FA\u00E8")
        << QStringLiteral("\u00D7\u00DA\u00D1\u20AC\u0081");
    // An empty password must still be accepted and read back as an empty string.
    QTest::newRow("empty password") << "SYSDBA" << "";
}

void TestConnfileOutput::toolOutputReadsBack()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    const QString folder = freshFolder();
    QByteArray errors;
    // The password goes in on standard input with a trailing newline. It must read back without
    // that newline, so the tool strips it.
    QCOMPARE(runTool({"--host", "srv1", "--database", "/data/a&b.fdb", "--user", user,
                      "--password-stdin", "--output-dir", folder},
                     &errors, password.toUtf8() + "\n"),
             0);
    // A successful run must print nothing on the error stream, not even a warning.
    QVERIFY2(errors.isEmpty(), errors.constData());
    const auto kunci = readConnectionFile(folder);
    QCOMPARE(kunci->dbhost(), QStringLiteral("srv1"));
    QCOMPARE(kunci->dbname(), QStringLiteral("/data/a&b.fdb"));
    QCOMPARE(kunci->dbuser(), user);
    QCOMPARE(kunci->dbpasswd(), password);
    // Without --institution the tool writes only the connection file, not the institution ini.
    QVERIFY(!QFile::exists(folder + "/tarven-institusi.ini"));
}

// Runs the tool three times into one folder. The second and third runs rewrite the identity the
// first one stored.
void TestConnfileOutput::toolWritesInstallationIdentity()
{
    const QString folder = freshFolder();
    QCOMPARE(runTool({"--host", "h", "--database", "d", "--user", "u", "--password-stdin",
                      "--institution", QStringLiteral("Klinik \u00C9toile"), "--address",
                      "Jl. Merdeka 1, Bandung", "--output-dir", folder}),
             0);
    // The identity is read through the form built from a connection reader, so a non-ASCII name
    // must survive that whole path.
    TForm1_kunci kunci(folder);
    const auto form = createForm111(kunci, folder);
    QCOMPARE(form->institutionName(), QStringLiteral("Klinik \u00C9toile"));
    QCOMPARE(form->institutionAddress(), QStringLiteral("Jl. Merdeka 1, Bandung"));
    // No --payment-line given means an empty list, not a list with one empty line.
    QVERIFY(form->installationIdentity().paymentLines.isEmpty());

    // The payment instruction's lines and the bank account, in the [pembayaran] section.
    const QStringList lines{"Transfer ke BRI 0123-01-000456-50-1, a.n. CV Contoh", "Batas: tanggal 5",
                            "Terima kasih"};
    // The payment lines must come back in the order the options were given.
    QCOMPARE(runTool({"--host", "h", "--database", "d", "--user", "u", "--password-stdin", "--institution",
                      "A", "--address", "B", "--payment-line", lines[0], "--payment-line", lines[1],
                      "--payment-line", lines[2], "--bank-account", "Mandiri 123", "--output-dir", folder}),
             0);
    const InstallationIdentity withPayment = InstallationIdentity::read(folder);
    QCOMPARE(withPayment.paymentLines, lines);
    QCOMPARE(withPayment.bankAccount, QStringLiteral("Mandiri 123"));

    // Told again without them, the file forgets them rather than keep an old instruction.
    QCOMPARE(runTool({"--host", "h", "--database", "d", "--user", "u", "--password-stdin", "--institution",
                      "A", "--address", "B", "--output-dir", folder}),
             0);
    // Read straight from the folder this time, without a connection reader or form.
    const InstallationIdentity without = InstallationIdentity::read(folder);
    QVERIFY(without.paymentLines.isEmpty());
    QVERIFY(without.bankAccount.isEmpty());
}

// Rows expect exit code 2 where the options themselves are wrong, and 1 where the options parse
// but a value cannot be used: an unknown group or an unstorable password or user.
void TestConnfileOutput::toolRejectsIncompleteOrUnstorableInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QStringList complete = {"--host", "h", "--database", "d", "--user", "u",
                                  "--password-stdin"};
    // mid(0, 6) keeps host, database and user with their values, dropping --password-stdin, so
    // each row adds its own password source.
    const QStringList noPassword = complete.mid(0, 6);
    QTest::newRow("no output folder") << complete << QByteArray("p\n") << 2 << "opsi --output-dir belum diberikan";
    QTest::newRow("no password") << noPassword + QStringList{"--output-dir", "OUT"} << QByteArray() << 2
                                 << "tepat satu dari --password-stdin atau --password-env";
    // A password on the command line shows in ps and the shell history.
    QTest::newRow("password on the command line")
        << noPassword + QStringList{"--password", "geheim", "--output-dir", "OUT"} << QByteArray() << 2
        << "--password tidak diterima";
    // complete already holds --password-stdin, so adding --password-env makes two sources. HOME is
    // normally set, so the refusal comes from the count, not from a missing variable.
    QTest::newRow("both password sources")
        << complete + QStringList{"--password-env", "HOME", "--output-dir", "OUT"} << QByteArray("p\n") << 2
        << "tepat satu dari";
    QTest::newRow("password variable not set")
        << noPassword + QStringList{"--password-env", "TARVEN_TEST_NO_SUCH_VARIABLE", "--output-dir", "OUT"}
        << QByteArray() << 2 << "variabel lingkungan TARVEN_TEST_NO_SUCH_VARIABLE tidak ada";
    QTest::newRow("unknown group")
        << complete + QStringList{"--group", "tarven-no-such-group", "--output-dir", "OUT"} << QByteArray("p\n")
        << 1 << "grup tarven-no-such-group tidak ada";
    QTest::newRow("address without institution")
        << complete + QStringList{"--address", "a", "--output-dir", "OUT"} << QByteArray("p\n") << 2
        << "opsi --institution belum diberikan";
    QTest::newRow("payment without institution")
        << complete + QStringList{"--payment-line", "x", "--output-dir", "OUT"} << QByteArray("p\n") << 2
        << "opsi --institution belum diberikan";
    // Three --payment-line options are the most allowed; a fourth is refused before anything is
    // written.
    QTest::newRow("four payment lines")
        << complete + QStringList{"--institution", "A", "--address", "B", "--payment-line", "1", "--payment-line",
                                  "2", "--payment-line", "3", "--payment-line", "4", "--output-dir", "OUT"}
        << QByteArray("p\n") << 2 << "paling banyak 3 opsi --payment-line";
    // 0xE9 + '6' wraps to 0x1F, a control character no XML file can hold.
    QTest::newRow("password enciphering to a control code")
        << complete + QStringList{"--output-dir", "OUT"} << QStringLiteral("\u00E9\n").toUtf8() << 1
        << "kata sandi tersandi";
    // mid(0, 4) keeps host and database, so the user given here replaces "u" with a character the
    // message says is outside windows-1252.
    QTest::newRow("user outside windows-1252")
        << complete.mid(0, 4) + QStringList{"--user", QStringLiteral("\u03B1"), "--password-stdin",
                                            "--output-dir", "OUT"}
        << QByteArray("p\n") << 1 << "di luar windows-1252";
}

void TestConnfileOutput::toolRejectsIncompleteOrUnstorableInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString folder = freshFolder();
    // The anchored pattern swaps only an entry that is exactly OUT for the fresh folder, so
    // "--output-dir" itself is left alone.
    arguments.replaceInStrings(QRegularExpression("^OUT$"), folder);
    QByteArray errors;
    QCOMPARE(runTool(arguments, &errors, input), exitCode);
    QVERIFY2(QString::fromUtf8(errors).contains(message), errors.constData());
    // On every refusal, including the ones caught only after parsing, no connection file may be
    // left behind.
    QVERIFY(!QFile::exists(folder + "/dodide.xmlx"));
}

// Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and sticky
// bits. For example, a regular file at 0100600 gives 0600. It returns -1 when stat fails.
static int modeOf(const QString &path)
{
    struct stat status {};
    return ::stat(path.toLocal8Bit().constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Returns the file's numeric group id, or -1 when stat fails.
static int groupOf(const QString &path)
{
    struct stat status {};
    return ::stat(path.toLocal8Bit().constData(), &status) == 0 ? int(status.st_gid) : -1;
}

// Root's run without --group gives the file to the package's group when the machine has it
// (an installed package, or the installer tool's own test): the group then may read it too.
static const struct group *packageGroupForRoot()
{
    // Returns null for any non-root run, even on a machine that has the group.
    return ::geteuid() == 0 ? ::getgrnam("tarven") : nullptr;
}

// For example, root on a machine with the package group: 0600 becomes 0640. Everyone else keeps
// 0600.
static int modeWrittenWithoutGroup(int ownerOnlyMode)
{
    return packageGroupForRoot() ? ownerOnlyMode | 0040 : ownerOnlyMode;
}

// The file holds the password: owner only (or a group that is named), whatever was there
// before, written in one step, and the password never on the tool's command line.
void TestConnfileOutput::toolWritesTheFileForItsOwnerOnly_data()
{
    QTest::addColumn<QStringList>("passwordArguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("withGroup");
    QTest::addColumn<int>("oldMode"); // of a file already there; 0 for none
    QTest::addColumn<int>("mode");
    QTest::newRow("standard input") << QStringList{"--password-stdin"} << QByteArray("r4hasia kita\n") << false << 0
                                    << 0600;
    // Only the first line is taken and its CR is dropped: the password reads back as "r4hasia
    // kita", not with "second line".
    QTest::newRow("standard input, CRLF, no more lines read")
        << QStringList{"--password-stdin"} << QByteArray("r4hasia kita\r\nsecond line\n") << false << 0 << 0600;
    QTest::newRow("environment variable")
        << QStringList{"--password-env", "TARVEN_TEST_DB_PASSWORD"} << QByteArray() << false << 0 << 0600;
    // The old file's 0644 must not carry over, and this row's input has no trailing newline at
    // all.
    QTest::newRow("replacing a file every account could read")
        << QStringList{"--password-stdin"} << QByteArray("r4hasia kita") << false << 0644 << 0600;
    QTest::newRow("group of a shared workstation")
        << QStringList{"--password-stdin"} << QByteArray("r4hasia kita\n") << true << 0 << 0640;
}

void TestConnfileOutput::toolWritesTheFileForItsOwnerOnly()
{
    QFETCH(QStringList, passwordArguments);
    QFETCH(QByteArray, input);
    QFETCH(bool, withGroup);
    QFETCH(int, oldMode);
    QFETCH(int, mode);
    // Set for every row, though only the --password-env row reads it.
    qputenv("TARVEN_TEST_DB_PASSWORD", "r4hasia kita");
    const QString folder = freshFolder();
    const QString path = folder + "/dodide.xmlx";
    // oldMode 0 means no file exists before the tool runs.
    if (oldMode) {
        writeAll(path, "<Configuration/>");
        QVERIFY(::chmod(path.toLocal8Bit().constData(), mode_t(oldMode)) == 0);
    }
    QStringList arguments = QStringList{"--host", "h", "--database", "d", "--user", "u"} + passwordArguments
                            + QStringList{"--output-dir", folder};
    // The process's own group is both the group named with --group and the group expected when no
    // package group applies.
    const struct group *ownGroup = ::getgrgid(::getgid());
    QVERIFY(ownGroup);
    if (withGroup)
        arguments += QStringList{"--group", QString::fromLocal8Bit(ownGroup->gr_name)};
    QByteArray errors;
    QCOMPARE(runTool(arguments, &errors, input), 0);
    QVERIFY2(errors.isEmpty(), errors.constData());
    // An explicit --group wins, so the package-group rule is consulted only when none was named.
    const struct group *packageGroup = withGroup ? nullptr : packageGroupForRoot();
    // For example, root without --group on a machine with the package group: row mode 0600 is
    // expected as 0640.
    QCOMPARE(modeOf(path), packageGroup ? modeWrittenWithoutGroup(mode) : mode);
    QCOMPARE(groupOf(path), int(packageGroup ? packageGroup->gr_gid : ownGroup->gr_gid));
    // Hidden is included so that a leftover dot-named temporary would also make the list differ.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"dodide.xmlx"}); // no temporary left
    // From here on, any warning matching "connection file" fails the test. The file just written
    // must raise no warning about its mode.
    QTest::failOnWarning(QRegularExpression("connection file"));
    QCOMPARE(readConnectionFile(folder)->dbpasswd(), QStringLiteral("r4hasia kita"));
}

// Being readable by the group alone is accepted; being readable by every account, or writable by
// the group or by every account, is warned. The parentheses are escaped because the warning column
// is used as a regular expression.
void TestConnfileOutput::connectionFileOthersMayReadIsWarned_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::newRow("owner only") << 0600 << "";
    QTest::newRow("owner read only") << 0400 << "";
    QTest::newRow("group may read") << 0640 << "";
    QTest::newRow("every account may read") << 0644 << "every account \\(mode 0644\\)";
    QTest::newRow("group may change") << 0660 << "its group \\(mode 0660\\)";
    QTest::newRow("every account may change") << 0602 << "every account \\(mode 0602\\)";
}

void TestConnfileOutput::connectionFileOthersMayReadIsWarned()
{
    QFETCH(int, mode);
    QFETCH(QString, warning);
    const QString folder = freshFolder();
    const QString path = folder + "/dodide.xmlx";
    writeAll(path, "<Configuration><dbhost>srv1</dbhost></Configuration>");
    QVERIFY(::chmod(path.toLocal8Bit().constData(), mode_t(mode)) == 0);
    // ignoreMessage also fails the test if the expected warning never appears, so each row checks
    // both presence and absence.
    if (warning.isEmpty())
        QTest::failOnWarning(QRegularExpression("connection file"));
    else
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("connection file: .*dodide.xmlx.*" + warning));
    TForm1_kunci kunci(folder);
    // A warning must not stop the program: FormCreate still completes and the value is read.
    kunci.FormCreate(); // the program keeps working with the file
    QCOMPARE(kunci.dbhost(), QStringLiteral("srv1"));
    // Sets the file back to owner read and write before the next row.
    QVERIFY(::chmod(path.toLocal8Bit().constData(), 0600) == 0);
}

namespace {

// Builds a file whose depth is set by the caller. For example, depth 2 gives
// <Configuration><dbhost>srv1</dbhost><a><a></a></a></Configuration>.
QByteArray nested(int depth)
{
    QByteArray xml = "<Configuration><dbhost>srv1</dbhost>";
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    return xml + "</Configuration>";
}

} // namespace

// The program changes no value of the connection file, so whatever the file holds (and
// whatever an installer writes into it during the run) is left byte for byte as it is.
void TestConnfileOutput::existingConnectionFileIsNeverRewritten_data()
{
    QTest::addColumn<QByteArray>("atStart");
    QTest::addColumn<QByteArray>("duringRun"); // empty: not changed during the run
    QTest::addColumn<bool>("readOnly");
    const QByteArray plain = "<Configuration><dbhost>srv1</dbhost></Configuration>";
    QTest::newRow("changed by an installer meanwhile")
        << plain << QByteArray("<Configuration><dbhost>srv2</dbhost></Configuration>") << false;
    QTest::newRow("DOCTYPE and an entity")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Configuration [<!ENTITY h \"srv1\">]>\n"
                      "<Configuration><dbhost>&h;</dbhost></Configuration>\n")
        << QByteArray() << false;
    // The text is laid out as the FF FE mark followed by its 16-bit code units, two bytes per
    // character (size() * 2).
    const QString utf16Text = QString::fromLatin1(plain);
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE", 2)
                                   + QByteArray(reinterpret_cast<const char *>(utf16Text.utf16()),
                                                utf16Text.size() * 2)
                            << QByteArray() << false;
    QTest::newRow("10,000 nested elements") << nested(10000) << QByteArray() << false;
    // The file is set to 0400, which the program can read but not write.
    QTest::newRow("read-only") << plain << QByteArray() << true;
}

void TestConnfileOutput::existingConnectionFileIsNeverRewritten()
{
    QFETCH(QByteArray, atStart);
    QFETCH(QByteArray, duringRun);
    QFETCH(bool, readOnly);
    const QString folder = freshFolder();
    const QString path = folder + "/dodide.xmlx";
    writeAll(path, atStart);
    QVERIFY(::chmod(path.toLocal8Bit().constData(), readOnly ? 0400 : 0600) == 0);
    {
        // The reader lives only inside this block; its destruction stands for the end of the run.
        // Writing here puts the installer's change between the read and that end.
        const auto kunci = readConnectionFile(folder);
        if (!duringRun.isEmpty())
            writeAll(path, duringRun);
    } // the end of the run
    // If the program had kept the first content and written it back at the end, the installer's
    // bytes would be lost here.
    QCOMPARE(readAll(path), duringRun.isEmpty() ? atStart : duringRun);
    QCOMPARE(modeOf(path), readOnly ? 0400 : 0600);
}

void TestConnfileOutput::toolMadeFileKeepsBytesAndMode()
{
    const QString folder = freshFolder();
    QCOMPARE(runTool({"--host", "srv1", "--database", "/data/db.fdb", "--user", "TARVEN",
                      "--password-stdin", "--output-dir", folder},
                     nullptr, "tarven3\n"),
             0);
    // These bytes are taken before the reader opens the file, to compare after it is gone.
    const QByteArray made = readAll(folder + "/dodide.xmlx");
    {
        const auto kunci = readConnectionFile(folder);
        QCOMPARE(kunci->dbpasswd(), QStringLiteral("tarven3"));
    }
    QCOMPARE(readAll(folder + "/dodide.xmlx"), made);
    // The mode is 0600, or 0640 for root on a machine with the package group, and reading must not
    // change it.
    QCOMPARE(modeOf(folder + "/dodide.xmlx"), modeWrittenWithoutGroup(0600));
}

void TestConnfileOutput::missingConnectionFileIsCreatedAtExit()
{
    const QString folder = freshFolder();
    // reset() destroys the reader at once, and that destruction is where the missing file gets
    // created.
    readConnectionFile(folder).reset();
    // A separate storage object loads the new file to inspect it: a Configuration root with no
    // children.
    XmlFileStorage written;
    written.load(folder + "/dodide.xmlx");
    QVERIFY(QFile::exists(folder + "/dodide.xmlx"));
    QCOMPARE(written.document().name, QStringLiteral("Configuration"));
    QVERIFY(written.document().children.isEmpty());
}

void TestConnfileOutput::rejectedConnectionFileIsNeverReplaced()
{
    const QString folder = freshFolder();
    const QString path = folder + "/dodide.xmlx";
    // dbhost is opened but never closed, so parsing must fail.
    const QByteArray broken = "<Configuration><dbhost>srv1</Configuration>";
    writeAll(path, broken);
    {
        TForm1_kunci kunci(folder);
        // FormCreate throws XmlFileError and afterwards reports that it will not create the file,
        // because the file exists but was rejected.
        QVERIFY_THROWS_EXCEPTION(XmlFileError, kunci.FormCreate());
        QVERIFY(!kunci.createIfMissing());
    }
    // Even after the reader is destroyed, the broken file keeps its exact bytes.
    QCOMPARE(readAll(path), broken);
}

// Runs the tests with a core application and no GUI. The moc include is needed because a Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestConnfileOutput)
#include "tst_config_connfile.moc"
