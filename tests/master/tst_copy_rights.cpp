// Copying privilege flags from one user to another through the users view, against a
// real server: exactly the ticked flags change, in one transaction, and a user deleted by
// another workstation meanwhile leaves everything as it was.
#include "ShellFixture.h"
#include "ViewDriver.h"

#include "CopyRights.h"
#include "pegawaiu.h"
#include "salinhaku.h"

#include "fb/DataSet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// kasir1 has no flag, kasir2 every flag but ADM, and dewi (not involved) a mix.
const char *const Users =
    "sql:insert into employees (kode, nama, passwd, adm, master, manajer, kasir, report, beli, pembelian, "
    "penjualan, keuangan, laporan, setting, barang, box) values (1, 'kasir1', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);\n"
    "insert into employees (kode, nama, passwd, adm, master, manajer, kasir, report, beli, pembelian, "
    "penjualan, keuangan, laporan, setting, barang, box) values (2, 'kasir2', 'b', 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);\n"
    "insert into employees (kode, nama, passwd, adm, master, kasir) values (3, 'dewi', 'c', 1, 0, 1);\n"
    "commit;\n";

// Builds one select that joins every flag in privilegeFlags() order, each cast to text with NULL
// shown as '-', so a user's flags compare as a single string such as "0100010000001".
QString flagsOf(const TestDatabase &db, const QString &nama)
{
    QStringList parts;
    for (const QString &flag : privilegeFlags())
        parts << QStringLiteral("coalesce(cast(%1 as varchar(6)), '-')").arg(flag);
    return db.scalar(QStringLiteral("select %1 from employees where nama = '%2'").arg(parts.join(" || "), nama));
}


} // namespace

// Each slot seeds its own rows through a fresh ShellFixture and opens the users view (command 2).
// Setting runCopyDialog replaces the user's work in the dialog with a lambda whose return value
// says whether the copy is accepted.
class CopyRightsTest : public QObject {
    Q_OBJECT

private slots:
    void copyingThreeOfThirteenFlagsChangesExactlyThose()
    {
        ShellFixture f({Users});
        ViewDriver driver(2);
        auto &view = static_cast<TForm1_pegawai &>(driver.view());
        const QString dewiBefore = flagsOf(f.db, "dewi");
        QVERIFY(driver.ds().locate("NAMA", "kasir1"));
        QStringList firstTicks;
        QString sideBySide;
        // The lambda stands in for the user: it picks kasir2, records what the dialog offers
        // before anything is changed, then ticks only MASTER, KASIR and SETTING and accepts.
        view.runCopyDialog = [&](TFormSalinHak &dialog) {
            if (!dialog.chooseSource("kasir2"))
                return false;
            firstTicks = dialog.flagsToCopy();
            // MASTER's row: kasir1 beside kasir2.
            const int row = int(privilegeFlags().indexOf("MASTER"));
            sideBySide = dialog.tabelHak->item(row, TFormSalinHak::TargetColumn)->text() + "/"
                         + dialog.tabelHak->item(row, TFormSalinHak::SourceColumn)->text();
            for (const QString &flag : privilegeFlags())
                dialog.setTicked(flag, flag == "MASTER" || flag == "KASIR" || flag == "SETTING");
            return true;
        };
        view.btn_salinHak->click();
        QVERIFY2(driver.errors().isEmpty(), qPrintable(driver.errors().join('\n')));
        // Every flag that differs is offered ticked; ADM is the same for both.
        QStringList differing = privilegeFlags();
        differing.removeAll("ADM");
        QCOMPARE(firstTicks, differing);
        // MASTER is 0 for kasir1 and 1 for kasir2, shown in the dialog's words as "Tidak" and
        // "Ya", target first.
        QCOMPARE(sideBySide, QString("Tidak/Ya"));
        // ADM MASTER BARANG BOX MANAJER KASIR REPORT BELI PEMBELIAN PENJUALAN KEUANGAN LAPORAN SETTING
        QCOMPARE(flagsOf(f.db, "kasir1"), QString("0100010000001"));
        // The source row is only read, and dewi, who takes no part, is compared with her flags
        // from before.
        QCOMPARE(flagsOf(f.db, "kasir2"), QString("0111111111111"));
        QCOMPARE(flagsOf(f.db, "dewi"), dewiBefore);
        // The row was read again: the grid shows what is stored.
        QCOMPARE(driver.current("NAMA"), QString("kasir1"));
        QCOMPARE(driver.current("MASTER"), QString("1"));
        QCOMPARE(driver.current("SETTING"), QString("1"));
        QCOMPARE(driver.current("BARANG"), QString("0"));
    }

    void aUserDeletedMeanwhileChangesNothing_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("message");
        QTest::newRow("the user being changed") << "kasir1" << "pemakai yang diubah sudah tidak ada";
        QTest::newRow("the user copied from") << "kasir2" << "pemakai sumber sudah tidak ada";
    }

    // Each row deletes one of the two users involved and names the message that must report it.
    void aUserDeletedMeanwhileChangesNothing()
    {
        QFETCH(QString, deleted);
        QFETCH(QString, message);
        ShellFixture f({Users});
        ViewDriver driver(2);
        auto &view = static_cast<TForm1_pegawai &>(driver.view());
        const QString before = flagsOf(f.db, "kasir1");
        QVERIFY(driver.ds().locate("NAMA", "kasir1"));
        view.runCopyDialog = [&](TFormSalinHak &dialog) {
            dialog.chooseSource("kasir2");
            // The deletion is committed on the fixture's own connection after the source is chosen
            // but before the dialog returns, so the copy runs after the row has gone.
            f.db.isql(QStringLiteral("delete from employees where nama = '%1'; commit;").arg(deleted));
            return true;
        };
        view.btn_salinHak->click();
        // Exactly one error is reported, and it says which of the two users is missing.
        QCOMPARE(driver.errors().size(), 1);
        QVERIFY2(driver.errors().first().contains(message), qPrintable(driver.errors().first()));
        // When kasir1 itself was deleted it has no row left to compare, so only the other case
        // checks its flags.
        if (deleted != "kasir1")
            QCOMPARE(flagsOf(f.db, "kasir1"), before);
        // Three users were seeded and one deleted, so a count of 2 shows the failed copy added or
        // removed no other row.
        QCOMPARE(f.db.scalar("select count(*) from employees"), QString("2"));
    }

    // Stored values 0, 1, 2 and NULL, on either side: a flag is offered ticked exactly when
    // the stored values differ, the summary names it, and the copy stores the source's
    // value as it is.
    void storedValuesAreComparedAndCopiedAsStored_data()
    {
        // Four values on each side give sixteen rows; "null over 2" stores NULL in kasir2, the
        // source, and 2 in kasir1, the target.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        const QStringList values{"0", "1", "2", "null"};
        for (const QString &source : values)
            for (const QString &target : values)
                QTest::addRow("%s over %s", qPrintable(source), qPrintable(target)) << source << target;
    }

    void storedValuesAreComparedAndCopiedAsStored()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        // The target value fills %1 for kasir1 and the source value fills %2 for kasir2, unquoted,
        // so "null" becomes SQL NULL.
        ShellFixture f({QStringLiteral("sql:insert into employees (kode, nama, passwd, kasir) values (1, 'kasir1', 'a', %1);\n"
                                       "insert into employees (kode, nama, passwd, kasir) values (2, 'kasir2', 'b', %2);\n"
                                       "commit;\n").arg(target, source)});
        ViewDriver driver(2);
        auto &view = static_cast<TForm1_pegawai &>(driver.view());
        QVERIFY(driver.ds().locate("NAMA", "kasir1"));
        bool openedWithoutSource = false;
        bool batalIsDefault = false;
        bool kasirTicked = false;
        QString summary;
        view.runCopyDialog = [&](TFormSalinHak &dialog) {
            // Read before any source is chosen: the dialog opens with no source, an empty combo
            // box and OK disabled.
            openedWithoutSource = dialog.source() == nullptr && dialog.cbSumber->currentIndex() == -1
                                  && !dialog.tombol->button(QDialogButtonBox::Ok)->isEnabled();
            // Cancel, not OK, is the default button, so pressing Enter alone does not copy.
            batalIsDefault = dialog.tombol->button(QDialogButtonBox::Cancel)->isDefault()
                             && !dialog.tombol->button(QDialogButtonBox::Ok)->isDefault();
            if (!dialog.chooseSource("kasir2"))
                return false;
            kasirTicked = dialog.flagsToCopy().contains("KASIR");
            for (const QString &flag : privilegeFlags())
                dialog.setTicked(flag, flag == "KASIR");
            summary = dialog.changeSummary();
            return true;
        };
        view.btn_salinHak->click();
        QVERIFY2(driver.errors().isEmpty(), qPrintable(driver.errors().join('\n')));
        QVERIFY(openedWithoutSource);
        QVERIFY(batalIsDefault);
        // Comparing the seed texts makes "0" and "null" differ, just as a stored 0 and NULL must.
        const bool differ = source != target;
        QCOMPARE(kasirTicked, differ);
        QCOMPARE(summary.contains("KASIR"), differ);
        // The question speaks the dialog's words, never the stored NULL.
        const QMap<QString, QString> word{{"0", "Tidak"}, {"1", "Ya"}, {"2", "2"}, {"null", "-"}};
        if (differ) {
            QVERIFY2(summary.contains("kasir1"), qPrintable(summary));
            // For example, a target of null and a source of 1 must read "KASIR: - menjadi Ya".
            QVERIFY2(summary.contains(QString("KASIR: %1 menjadi %2").arg(word[target], word[source])), qPrintable(summary));
        }
        // coalesce turns NULL into 'null' so the stored value compares directly with the seed
        // text; when the two sides were equal kasir1 already held the source's value, so the check
        // holds either way.
        const QString stored = f.db.scalar("select coalesce(cast(kasir as varchar(6)), 'null') from employees where kode = 1");
        QCOMPARE(stored, source);
    }

    void nothingTickedOrCancelledChangesNothing()
    {
        ShellFixture f({Users});
        ViewDriver driver(2);
        auto &view = static_cast<TForm1_pegawai &>(driver.view());
        QVERIFY(driver.ds().locate("NAMA", "kasir1"));
        // First the dialog is cancelled, then it is accepted with nothing ticked; neither may
        // write, so kasir1 keeps all thirteen zeros.
        for (bool accept : {false, true}) {
            view.runCopyDialog = [&](TFormSalinHak &dialog) {
                dialog.chooseSource("kasir2");
                for (const QString &flag : privilegeFlags())
                    dialog.setTicked(flag, false);
                return accept;
            };
            view.btn_salinHak->click();
        }
        QVERIFY(driver.errors().isEmpty());
        QCOMPARE(flagsOf(f.db, "kasir1"), QString("0000000000000"));
    }
};

QTEST_MAIN(CopyRightsTest)
#include "tst_copy_rights.moc"
