// A cell's text: what the grid shows (and the search box looks through) follows the
// locale, with four-digit years; what an editor reads stays in the locale-free form it
// reads back.
#include "fb/Field.h"
#include "widgets/CellValue.h"

#include <QDateTime>
#include <QtTest>

// Each row pins the default locale, a field type and scale, and a value, then checks the displayed
// text against the editable text.
class TestCellText : public QObject {
    Q_OBJECT

private slots:
    void shownFollowsTheLocaleEditedDoesNot_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("edited");
        using T = fb::Field::Type;
        const QVariant day = QDate(2026, 3, 2);
        const QVariant moment = QDateTime(QDate(2026, 3, 2), QTime(8, 5, 9));
        // It is the same day in two locales: id_ID pads to day/month/year (02/03/2026), en_US
        // writes month/day unpadded (3/2/2026), and the edited form is ISO in both.
        QTest::newRow("date, id_ID") << "id_ID" << int(T::Date) << 0 << day << "02/03/2026" << "2026-03-02";
        QTest::newRow("date, en_US") << "en_US" << int(T::Date) << 0 << day << "3/2/2026" << "2026-03-02";
        // The shown timestamp drops the seconds and takes the locale's time separator (08.05); the
        // edited form keeps 08:05:09.
        QTest::newRow("timestamp, id_ID") << "id_ID" << int(T::Timestamp) << 0 << moment << "02/03/2026 08.05"
                                          << "2026-03-02 08:05:09";
        // Scale 2 pads 1234567.5 to two decimals; the shown text groups thousands the locale's
        // way, while the edited text has neither grouping nor a decimal comma.
        QTest::newRow("decimal, id_ID") << "id_ID" << int(T::Numeric) << 2 << QVariant(1234567.5) << "1.234.567,50"
                                        << "1234567.50";
        QTest::newRow("decimal, en_US") << "en_US" << int(T::Numeric) << 2 << QVariant(1234567.5) << "1,234,567.50"
                                        << "1234567.50";
        // Text with a slash or markup passes through both forms unchanged.
        QTest::newRow("text stays as stored") << "id_ID" << int(T::Text) << 0 << QVariant("02/03 <b>") << "02/03 <b>"
                                              << "02/03 <b>";
        QTest::newRow("null shows nothing") << "id_ID" << int(T::Date) << 0 << QVariant() << "" << "";
    }

    void shownFollowsTheLocaleEditedDoesNot()
    {
        QFETCH(QString, locale);
        QFETCH(int, type);
        QFETCH(int, scale);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QFETCH(QString, edited);
        // The default locale is process-wide, so every row sets its own rather than inheriting the
        // previous row's.
        QLocale::setDefault(QLocale(locale));
        fb::Field field;
        field.type = fb::Field::Type(type);
        field.scale = scale;
        QCOMPARE(widgets::cell::shownText(field, value), shown);
        QCOMPARE(widgets::cell::text(field, value), edited);
    }
};

QTEST_GUILESS_MAIN(TestCellText)
#include "tst_cell_text.moc"
