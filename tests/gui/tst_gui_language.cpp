// Qt's own dialogs in the clerk's language, read through the accessibility bus as a screen
// reader would: the grid's delete question, a line edit's context menu, the statement's
// CSV save dialog and the print dialog. Under an Indonesian locale (or TARVEN_LANG=id on
// a C locale) none of them shows an English word of Qt's; under en_US Qt's English stays.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSet>
#include <QTcpServer>
#include <QtTest>

namespace {

const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into m_poli (id_poli, poli) values (0, 'Umum');\n"
    "insert into jual (jual_kode, tanggal, tahun, bulan, fee_rawat) values ('G1', current_date, "
    "extract(year from current_date), extract(month from current_date), 1500);\n"
    "commit;\n";

// Words Qt shows in English in these dialogs; none of them is Indonesian.
const QRegularExpression englishWords(
    QStringLiteral("\\b(Cancel|Save|Open|Print|File name|Files of type|Look in|Undo|Redo|Cut|Copy|Paste|"
                   "Select All|Yes|No|Copies|Options|Properties|Close|Connection refused)\\b"));

using Node = AccessibleTree::Node;

QStringList namesIn(const QList<Node> &nodes)
{
    QStringList names;
    for (const Node &node : nodes) {
        if (!node.name.isEmpty())
            names << node.name;
    }
    return names;
}

QStringList englishIn(const QStringList &names)
{
    QStringList found;
    for (const QString &name : names) {
        if (englishWords.match(name).hasMatch())
            found << name;
    }
    return found;
}

// The nodes that appeared since `before`: the dialog or menu an action opened.
QList<Node> newNodes(const QList<Node> &before, const QList<Node> &after)
{
    QSet<QString> seen;
    for (const Node &node : before)
        seen.insert(node.role + '|' + node.name);
    QList<Node> added;
    for (const Node &node : after) {
        if (!seen.contains(node.role + '|' + node.name))
            added << node;
    }
    return added;
}

// What is wrong with the names a dialog shows: nothing shown, English under Indonesian, or
// no English of Qt's under en_US (which would mean the check could not see it). Empty: fine.
QString languageProblem(const char *what, const QList<Node> &shown, bool indonesian)
{
    const QStringList names = namesIn(shown);
    if (names.isEmpty())
        return QString("%1 shows nothing").arg(what);
    if (indonesian && !englishIn(names).isEmpty())
        return QString("%1 shows English: %2").arg(what, englishIn(names).join(" | "));
    if (!indonesian && englishIn(names).isEmpty())
        return QString("%1 shows none of Qt's English: %2").arg(what, names.join(" | "));
    return {};
}

#define VERIFY_LANGUAGE(what, shown)                                                                                   \
    do {                                                                                                               \
        const QString problem = languageProblem(what, shown, indonesian);                                              \
        QVERIFY2(problem.isEmpty(), qPrintable(problem));                                                              \
    } while (false)

// Escape to whatever has the keyboard (a modal dialog or a menu), then waits until no
// showing node the predicate accepts is left.
bool escapeUntilGone(const GuiHarness &gui, AccessibleTree &tree, const std::function<bool(const Node &)> &gone)
{
    gui.xdotool({"key", "Escape"});
    return waitUntil([&] {
        const QList<Node> nodes = tree.showingNodes();
        return std::none_of(nodes.begin(), nodes.end(), gone);
    });
}

void clickCentre(const GuiHarness &gui, const QRect &r, const QString &button = "1")
{
    gui.xdotool({"mousemove", "--sync", QString::number(r.center().x()), QString::number(r.center().y())});
    gui.xdotool({"click", button});
}

} // namespace

class GuiLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void qtDialogsFollowTheDeskLanguage_data();
    void qtDialogsFollowTheDeskLanguage();
};

void GuiLanguageTest::qtDialogsFollowTheDeskLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("tarvenLang");
    QTest::addColumn<bool>("indonesian");
    QTest::newRow("id_ID") << "id_ID.UTF-8" << "" << true;
    QTest::newRow("C with TARVEN_LANG=id") << "C" << "id" << true;
    QTest::newRow("en_US") << "en_US.UTF-8" << "" << false;
}

void GuiLanguageTest::qtDialogsFollowTheDeskLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, tarvenLang);
    QFETCH(bool, indonesian);
    TestDatabase db({Seed});
    GuiHarness gui(db);
    AccessibleTree tree;
    QVERIFY2(tree.isRunning(), "no private session bus");
    for (const auto &[name, value] : tree.programEnvironment())
        gui.setProgramEnvironment(name, value);
    gui.setProgramEnvironment("LANG", lang);
    gui.setProgramEnvironment("TARVEN_LANG", tarvenLang);
    QTcpServer nobody; // a port that was free a moment ago and has no listener now
    QVERIFY(nobody.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = nobody.serverPort();
    nobody.close();
    gui.setProgramEnvironment("TARVEN_MESSAGING_PORT", QString::number(closedPort));
    QProcess *program = gui.startProgram();
    const QString window = gui.signIn("ani", "rahasia", "Tab");
    QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");

    // The clinic units view: its grid with a row, its search box.
    gui.sendToPipe("5");
    const auto searchBox = tree.waitForNode([](const Node &n) { return n.role == "text" && !n.extents.isEmpty(); });
    QVERIFY2(searchBox, "no line edit on the screen");
    QVERIFY(tree.listenForPopups());
    clickCentre(gui, searchBox->extents, "3");
    VERIFY_LANGUAGE("the line edit's context menu", tree.nodesOfNextPopup());
    gui.screenshot(QString("language-context-menu-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'));
    gui.xdotool({"key", "Escape"});
    QVERIFY2(tree.waitForPopupHidden(), "the context menu stayed open");

    const auto cell = tree.waitForNode([](const Node &n) { return n.role == "cell" && n.name == "Umum"; });
    QVERIFY2(cell, "the unit's row is not shown");
    clickCentre(gui, cell->extents);
    QList<Node> before = tree.showingNodes();
    gui.key(window, "ctrl+Delete");
    QVERIFY2(tree.waitForNode([](const Node &n) {
        return n.role == "push button" && (n.name == "Batal" || n.name == "Cancel");
    }), "no delete question");
    // The grid's delete question is quoted as the clerks know it ("Delete record?", OK,
    // Cancel) and stands as written under every desk language.
    const QStringList question = namesIn(newNodes(before, tree.showingNodes()));
    for (const QString &quoted : {QStringLiteral("Delete record?"), QStringLiteral("OK"), QStringLiteral("Cancel")})
        QVERIFY2(question.contains(quoted), qPrintable("the delete question lacks " + quoted + ": " + question.join(" | ")));
    QVERIFY(escapeUntilGone(gui, tree, [](const Node &n) { return n.name == "Batal" || n.name == "Cancel"; }));
    QTRY_COMPARE_WITH_TIMEOUT(db.scalar("select count(*) from m_poli"), QString("1"), 5000);
    gui.sendToPipe("0");

    // The fee view's statement: print from the left column, then the preview's tools.
    gui.sendToPipe("1");
    // Its month list read (that query stays prepared; the rows are read on an attachment of their own).
    QVERIFY2(waitUntil([&] { return gui.programStatements(db).contains("from m_bulan", Qt::CaseInsensitive); }),
             "the fee view did not read its month list");
    // The messaging room is told of a port nobody listens on: the client's box shows the
    // socket's own message, which Qt's socket translation covers.
    const auto refusal = tree.waitForNode([](const Node &n) { return n.name == "Sambungan ditolak" || n.name == "Connection refused"; });
    QVERIFY2(refusal, "the messaging client reported no refused connection");
    VERIFY_LANGUAGE("the messaging client's box", QList<Node>{*refusal});
    QVERIFY(escapeUntilGone(gui, tree, [](const Node &n) { return n.name == "Sambungan ditolak" || n.name == "Connection refused"; }));
    // Print: the top glyph button of the left column.
    std::optional<Node> printButton;
    for (const Node &n : tree.showingNodes()) {
        if (n.role == "push button" && n.name.isEmpty() && n.extents.width() == 64 && (!printButton || n.extents.y() < printButton->extents.y()))
            printButton = n;
    }
    QVERIFY2(printButton, "no print button in the fee view");
    clickCentre(gui, printButton->extents);
    const QString preview = gui.waitForWindow(indonesian ? "^Pratinjau$" : "^Preview$", 15000);
    QVERIFY2(!preview.isEmpty(), "the print button opened no preview");

    const auto csvTool = tree.waitForNode([](const Node &n) { return n.name.startsWith("Ekspor ke CSV"); });
    QVERIFY2(csvTool, "no CSV tool in the preview");
    before = tree.showingNodes();
    clickCentre(gui, csvTool->extents);
    QVERIFY2(tree.waitForNode([](const Node &n) { return n.name.contains(QRegularExpression("^(Nama berkas|File name):")); }),
             "no CSV save dialog");
    VERIFY_LANGUAGE("the CSV save dialog", newNodes(before, tree.showingNodes()));
    gui.screenshot(QString("language-csv-dialog-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'));
    QVERIFY(escapeUntilGone(gui, tree, [](const Node &n) { return n.name.contains(QRegularExpression("^(Nama berkas|File name):")); }));

    const QString printName = indonesian ? "Cetak" : "Print";
    const auto previewPrint = tree.waitForNode([&](const Node &n) { return n.role == "push button" && n.name == printName; });
    QVERIFY2(previewPrint, "no print tool in the preview");
    before = tree.showingNodes();
    clickCentre(gui, previewPrint->extents);
    const auto isPrintDialog = [](const Node &n) { return n.role == "dialog" && (n.name == "Cetak" || n.name == "Print"); };
    QVERIFY2(tree.waitForNode(isPrintDialog), "no print dialog");
    VERIFY_LANGUAGE("the print dialog", newNodes(before, tree.showingNodes()));
    gui.screenshot(QString("language-print-dialog-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'));
    QVERIFY(escapeUntilGone(gui, tree, isPrintDialog));
    gui.key(preview, "Escape");
    QTRY_VERIFY_WITH_TIMEOUT(!gui.windowExists(indonesian ? "^Pratinjau$" : "^Preview$"), 10000);
    gui.sendToPipe("0");
    QVERIFY(gui.quitAndWait(window, program));
}

QTEST_GUILESS_MAIN(GuiLanguageTest)
#include "tst_gui_language.moc"
