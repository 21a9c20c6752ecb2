// The files the program finds beside it, as they are after a real run: the connection
// file is the installer's and is never written back, whatever it holds.
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QFile>
#include <QtTest>

namespace {

const char *const Seed = "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
                         "commit;\n";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class GuiFilesTest : public QObject {
    Q_OBJECT

private slots:
    // A connection file with 10,000 nested elements, changed by an installer while the
    // program runs: after the program has ended it holds the installer's bytes, not a
    // copy of what the program read (which once grew such a file to 200 MB).
    void connectionFileIsLeftAsTheInstallerLeftIt()
    {
        TestDatabase db({Seed});
        GuiHarness gui(db);
        const QString path = gui.binDir() + "/dodide.xmlx";
        QByteArray deep = readAll(path);
        QVERIFY(deep.contains("</Configuration>"));
        deep.replace("</Configuration>", QByteArray("<a>").repeated(10000) + QByteArray("</a>").repeated(10000)
                                             + "</Configuration>");
        QVERIFY(writeAll(path, deep));

        QProcess *program = gui.startProgram();
        const QString window = gui.signIn("ani", "rahasia", "Tab");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
        const QByteArray changed = deep + "<!-- changed by the installer during the run -->\n";
        QVERIFY(writeAll(path, changed));
        QVERIFY(gui.quitAndWait(window, program));
        QCOMPARE(program->exitCode(), 0);
        QCOMPARE(readAll(path), changed);
    }
};

QTEST_GUILESS_MAIN(GuiFilesTest)
#include "tst_gui_files.moc"
