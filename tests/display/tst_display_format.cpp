/*
 * Checks the display helpers the grids and reports use. withFourDigitYear must widen an unquoted
 * two-letter year pattern to four letters, and leave quoted text, a single y and formats without a
 * year as they are. For each row's locale, made the process default, the short date of 2 March
 * 2024 must show the full year. The same row checks that 1234566.6 is rounded and grouped with the
 * locale's separator, and that a date-time from 1926 keeps its century.
 */
#include <display/DisplayFormat.h>

#include <QtTest>

// Dates and numbers as the grids show them and the reports print them.
class DisplayFormatTest : public QObject {
    Q_OBJECT

private slots:
    void lonelyTwoDigitYearIsWidened_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("widened");
        QTest::newRow("US") << "M/d/yy" << "M/d/yyyy";
        QTest::newRow("already four") << "dd/MM/yyyy" << "dd/MM/yyyy";
        QTest::newRow("year first") << "yy-MM-dd" << "yyyy-MM-dd";
        QTest::newRow("date and time") << "dd/MM/yy HH.mm" << "dd/MM/yyyy HH.mm";
        // Text inside single quotes is literal in Qt date formats, so only the unquoted yy is
        // widened.
        QTest::newRow("quoted yy is text") << "d 'yy' MMM yy" << "d 'yy' MMM yyyy";
        // A single y is a different pattern and is left alone.
        QTest::newRow("lone y kept") << "d.M.y" << "d.M.y";
        QTest::newRow("no year") << "dd MMM" << "dd MMM";
    }
    void lonelyTwoDigitYearIsWidened()
    {
        QFETCH(QString, format);
        QFETCH(QString, widened);
        QCOMPARE(display::withFourDigitYear(format), widened);
    }

    void shortDatesCarryTheWholeYear_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("number");
        QTest::newRow("id_ID") << QLocale(QLocale::Indonesian, QLocale::Indonesia) << "02/03/2024" << "1.234.567";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "3/2/2024" << "1,234,567";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "02.03.2024" << "1.234.567";
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "02/03/2024" << "1,234,567";
        // The plain C locale: its short format has the year in full, and its numbers are
        // grouped like the report's, not run together.
        QTest::newRow("C") << QLocale::c() << QLocale::c().toString(QDate(2024, 3, 2), QLocale::ShortFormat)
                           << "1,234,567";
    }
    void shortDatesCarryTheWholeYear()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        QFETCH(QString, number);
        // setDefault changes the whole process and is not restored, so each row sets its own
        // locale before it formats.
        QLocale::setDefault(locale);
        QCOMPARE(display::dateText(QDate(2024, 3, 2)), date);
        QVERIFY(display::dateText(QDate(2024, 3, 2)).contains(QLatin1String("2024")));
        // 1234566.6 must come out as 1234567: rounded, not cut off, then grouped.
        QCOMPARE(display::wholeNumberText(1234566.6), number);
        // A date from 1926 must show all four digits; with two it could not be told apart from
        // 2026.
        QVERIFY(display::dateTimeText(QDateTime(QDate(1926, 3, 2), QTime(9, 5))).contains(QLatin1String("1926")));
    }
};

QTEST_GUILESS_MAIN(DisplayFormatTest)
#include "tst_display_format.moc"
