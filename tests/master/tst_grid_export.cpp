// "Ekspor ke CSV…" on the maintenance views' grids against a real server: Ctrl+E writes
// the rows as filtered on screen, never a password, and a file that cannot be written is
// reported.
#include "ShellFixture.h"
#include "ViewDriver.h"

#include "CsvReader.h"

#include "widgets/DBVerticalGrid.h"
#include "widgets/GridExport.h"
#include "widgets/GridTableView.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Andi's position contains a semicolon, the CSV separator, so it must still come back from readCsv
// as a single field.
const char *const Rows =
    "sql:insert into dokter values ('Andi', '101', 'Umum; Gigi');\n"
    "insert into dokter values ('Budi', '102', 'Anak');\n"
    "insert into dokter values ('Citra', '103', 'Anak');\n"
    "insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia1', 1, 1);\n"
    "insert into employees (nama, passwd, master, setting) values ('budi', 'rahasia2', 0, 0);\n"
    "insert into puskesmas values (1, 'Sukamaju', 'Desa A', 'Kec A', 'Kota A', 'Prop A', 1);\n"
    "insert into puskesmas values (2, 'Sukasari', 'Desa B', 'Kec B', 'Kota B', 'Prop B', 0);\n"
    "commit;\n";

// Answers the export's save-file question with a path inside a temporary directory and records the
// suggested name; the destructor removes the asker so later tests do not use it.
struct Export {
    QTemporaryDir dir;
    QString suggested;
    QString path;

    explicit Export(const QString &name = "hasil.csv")
        : path(dir.filePath(name))
    {
        widgets::setSaveFileAsker([this](QWidget *, const QString &s) {
            suggested = s;
            return path;
        });
    }
    ~Export() { widgets::setSaveFileAsker({}); }

    CsvRead read() const
    {
        QFile file(path);
        // A missing or unreadable file reads as an empty CsvRead, which every comparison in the
        // tests then fails.
        return file.open(QIODevice::ReadOnly) ? readCsv(file.readAll(), ';') : CsvRead{};
    }
};

// Shortcuts reach only the active window's focused widget.
void pressCtrlE(QWidget *w)
{
    w->window()->activateWindow();
    // On a failed wait QVERIFY records the failure and returns from this helper before the key is
    // pressed.
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
    w->setFocus();
    QTest::keyClick(w, Qt::Key_E, Qt::ControlModifier);
}

} // namespace

class GridExportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia)); }

    void theRowsAsFilteredOnScreen()
    {
        ShellFixture f({Rows});
        ViewDriver driver(4);
        // "anak" matches only the position "Anak" of Budi and Citra, so the export holds the
        // header and those two rows.
        driver.grid()->searchBox()->setText("anak");
        Export out;
        pressCtrlE(driver.grid()->view());
        QVERIFY(QFileInfo(out.suggested).fileName().startsWith("dokter-"));
        const CsvRead read = out.read();
        QVERIFY(read.hadByteOrderMark);
        QCOMPARE(read.lines, (QList<QStringList>{{"NAMA", "NIP", "JABATAN"}, {"Budi", "102", "Anak"},
                                                 {"Citra", "103", "Anak"}}));
        driver.grid()->searchBox()->clear();
        pressCtrlE(driver.grid()->view());
        // With the filter cleared, three doctors plus the header make four lines, and "Umum; Gigi"
        // stays one field.
        QCOMPARE(out.read().lines.size(), 4);
        QCOMPARE(out.read().lines.at(1), (QStringList{"Andi", "101", "Umum; Gigi"}));
        QVERIFY(driver.errors().isEmpty());
    }

    void passwordsAreNeverExported()
    {
        ShellFixture f({Rows});
        ViewDriver driver(2);
        Export out;
        pressCtrlE(driver.grid()->view());
        QFile file(out.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The raw bytes are searched, so the password can appear in no column and under no header;
        // two users plus the header make three lines.
        QVERIFY(!bytes.contains("rahasia"));
        const CsvRead read = readCsv(bytes, ';');
        QCOMPARE(read.lines.size(), 3);
        QVERIFY(!read.lines.first().contains("PASSWD"));
        QCOMPARE(read.lines.first().first(), QString("NAMA"));
        QCOMPARE(read.lines.at(1).first(), QString("ani"));
    }

    void theRecordViewExportsEveryRecord()
    {
        ShellFixture f({Rows});
        ViewDriver driver(3);
        auto *grid = driver.view().findChild<widgets::DBVerticalGrid *>();
        QVERIFY(grid);
        Export out;
        const auto actions = grid->actions();
        // The vertical grid's export is its only action and is triggered directly, so no focus is
        // needed.
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first()->text(), QString("Ekspor ke CSV\u2026"));
        actions.first()->trigger();
        const CsvRead read = out.read();
        // The header plus both centres make three lines; column 1 of the last line is the second
        // centre's name.
        QCOMPARE(read.lines.size(), 3);
        QCOMPARE(read.lines.at(2).at(1), QString("Sukasari"));
    }

    void aFileThatCannotBeWrittenIsReported()
    {
        ShellFixture f({Rows});
        ViewDriver driver(4);
        // The asker returns a path under folders that do not exist, so the write fails, one error
        // naming the path is reported and no file is left behind.
        Export out("missing/folder/x.csv");
        pressCtrlE(driver.grid()->view());
        QCOMPARE(driver.errors().size(), 1);
        QVERIFY2(driver.errors().first().contains(out.path), qPrintable(driver.errors().first()));
        QVERIFY(!QFile::exists(out.path));
    }
};

QTEST_MAIN(GridExportTest)
#include "tst_grid_export.moc"
