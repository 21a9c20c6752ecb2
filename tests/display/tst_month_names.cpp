// Months are named by M_BULAN's texts, whatever the system locale calls them.
#include "display/MonthNames.h"

#include <QLocale>
#include <QTest>

class TestMonthNames : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void tableTextsWinOverTheLocale();
    void incompleteListsAreRefused_data();
    void incompleteListsAreRefused();
};

// Before the table is read the names are Indonesian, whatever the locale. The names are
// the process's own, so this is checked where QtTest always starts, before any test
// function has handed names over, whichever functions a run selects.
void TestMonthNames::initTestCase()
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

// A refused list leaves the names taken before in place.
void TestMonthNames::incompleteListsAreRefused()
{
    QFETCH(QStringList, names);
    QStringList before;
    for (int m = 1; m <= 12; ++m)
        before << QStringLiteral("Sebelum-%1").arg(m);
    QVERIFY(display::setMonthNames(before));
    QVERIFY(!display::setMonthNames(names));
    QCOMPARE(display::monthName(5), QStringLiteral("Sebelum-5"));
}

QTEST_GUILESS_MAIN(TestMonthNames)
#include "tst_month_names.moc"
