// Each installer tool's manual page documents exactly the options its --help lists: an
// option added to a tool without its manual entry, or a manual entry for an option the
// tool no longer has, fails here.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The variable names the source tree's root; when it is unset this returns an empty string, and
// the page paths built from it start at "/packaging/man/".
QString sourceDir() { return qEnvironmentVariable("TARVEN_SOURCE_DIR"); }

QSet<QString> longOptions(const QString &text)
{
    // The lookbehind stops a match that starts inside a word or after a third dash, so "---foo"
    // and "x--foo" give nothing. The match ends at the first character outside lowercase letters,
    // digits and single inner dashes, so "--out=FILE" gives "--out" and "--password-stdin" is
    // taken whole.
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z0-9]+(?:-[a-z0-9]+)*"));
    QSet<QString> found;
    // Collecting into a set drops repeats, so an option named several times in the text counts
    // once.
    for (const QRegularExpressionMatch &match : option.globalMatch(text))
        found.insert(match.captured());
    return found;
}

QSet<QString> helpOptions(const QString &program)
{
    QProcess process;
    process.start(program, {"--help"});
    // Waits up to 20 seconds. A timeout, a crash or a nonzero exit throws instead of returning an
    // empty set to compare.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + " --help failed").toStdString());
    // Only standard output is parsed. Help text written to standard error would give an empty set,
    // and the size check in the test then fails.
    return longOptions(QString::fromUtf8(process.readAllStandardOutput()));
}

// The options of the entries (".TP" and the line after it) in the page's OPTIONS section.
QSet<QString> manualOptions(const QString &page)
{
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(("cannot read " + page).toStdString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // groff font escapes (\fB, \fI, \fR, \fP) are removed and "\-" becomes "-" before matching, so
    // the entry line "\fB\-\-verbose\fR" yields "--verbose".
    static const QRegularExpression fontChange(QStringLiteral("\\\\f[BIRP]"));
    QSet<QString> found;
    bool inOptions = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Every ".SH" line resets the flag, so entries count only from ".SH OPTIONS" up to the
        // next heading. trimmed() lets a heading with trailing blanks still match.
        if (lines[i].startsWith(".SH "))
            inOptions = lines[i].trimmed() == ".SH OPTIONS";
        else if (inOptions && lines[i].startsWith(".TP") && i + 1 < lines.size())
            found += longOptions(QString(lines[i + 1]).remove(fontChange).replace("\\-", "-"));
    }
    return found;
}

QString listed(QSet<QString> options)
{
    // Sorted so that a failure message lists the options in the same order on every run.
    QStringList sorted(options.begin(), options.end());
    sorted.sort();
    return sorted.join(' ');
}

} // namespace

class TestToolManuals : public QObject {
    Q_OBJECT

private slots:
    void manualDocumentsExactlyTheHelpOptions_data();
    void manualDocumentsExactlyTheHelpOptions();
};

void TestToolManuals::manualDocumentsExactlyTheHelpOptions_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page");
    QTest::newRow("tarven-connfile") << QStringLiteral(TARVEN_CONNFILE)
                                     << sourceDir() + "/packaging/man/tarven-connfile.1";
    QTest::newRow("tarven-dbsetup") << sourceDir() + "/tools/tarven-dbsetup/tarven-dbsetup"
                                    << sourceDir() + "/packaging/man/tarven-dbsetup.1";
}

void TestToolManuals::manualDocumentsExactlyTheHelpOptions()
{
    QFETCH(QString, program);
    QFETCH(QString, page);
    const QSet<QString> help = helpOptions(program);
    const QSet<QString> manual = manualOptions(page);
    // Without this check, an empty or unread help text matched against a page without options
    // would pass both comparisons below.
    QVERIFY2(help.size() > 3, qPrintable(listed(help))); // the --help text was read
    // The two set differences catch a mismatch in each direction, and each message names the
    // options on its own side.
    QVERIFY2((help - manual).isEmpty(), qPrintable("in --help, not in the manual: " + listed(help - manual)));
    QVERIFY2((manual - help).isEmpty(), qPrintable("in the manual, not in --help: " + listed(manual - help)));
}

QTEST_GUILESS_MAIN(TestToolManuals)
#include "tst_tool_manuals.moc"
