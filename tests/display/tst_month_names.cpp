// Months are named by M_BULAN's texts, whatever the system locale calls them.
#include "display/MonthNames.h"

#include <QLocale>
#include <QTest>

class TestMonthNames : public QObject {
    Q_OBJECT

private slots:
    void beforeTheTableIsReadNamesAreIndonesian();
    void tableTextsWinOverTheLocale();
    void incompleteListsAreRefused_data();
    void incompleteListsAreRefused();
};

// Runs first: nothing has been handed over yet, and an English locale must not show.
void TestMonthNames::beforeTheTableIsReadNamesAreIndonesian()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(display::monthName(3), QStringLiteral("Maret"));
    QCOMPARE(display::monthName(12), QStringLiteral("Desember"));
    QCOMPARE(display::monthName(0), QStringLiteral("0"));
    QCOMPARE(display::monthName(13), QStringLiteral("13"));
}

void TestMonthNames::tableTextsWinOverTheLocale()
{
    QStringList fromTable;
    for (int m = 1; m <= 12; ++m)
        fromTable << QStringLiteral("Bulan-%1 ").arg(m); // CHAR columns come padded
    QVERIFY(display::setMonthNames(fromTable));
    QCOMPARE(display::monthName(1), QStringLiteral("Bulan-1"));
    QCOMPARE(display::monthName(12), QStringLiteral("Bulan-12"));
}

void TestMonthNames::incompleteListsAreRefused_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty table") << QStringList();
    QTest::newRow("eleven months") << QStringList(11, QStringLiteral("X"));
    QTest::newRow("thirteen") << QStringList(13, QStringLiteral("X"));
    QStringList blank(12, QStringLiteral("X"));
    blank[4] = QStringLiteral("  ");
    QTest::newRow("a blank text") << blank;
}

// A refused list leaves the names taken before (from the previous case) in place.
void TestMonthNames::incompleteListsAreRefused()
{
    QFETCH(QStringList, names);
    QVERIFY(!display::setMonthNames(names));
    QCOMPARE(display::monthName(5), QStringLiteral("Bulan-5"));
}

QTEST_GUILESS_MAIN(TestMonthNames)
#include "tst_month_names.moc"
