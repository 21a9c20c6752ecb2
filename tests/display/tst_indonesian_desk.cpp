// A desk that asks for Indonesian (TARVEN_LANG=id on a machine whose locale is English):
// amounts and dates read the Indonesian way wherever they are shown, the CSV files keep
// numbers a spreadsheet of that desk reads, and the texts the staff know in English (the
// navigator's hints, the delete question and its buttons) stand as they are.
#include "Translation.h"

#include "display/DisplayFormat.h"
#include "widgets/CsvExport.h"
#include "widgets/DataSource.h"
#include "widgets/DBNavigator.h"
#include "widgets/DeleteConfirmation.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestIndonesianDesk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("TARVEN_LANG", "id");
        translation::installForDesk(*qApp);
    }

    void amountsAndDatesReadTheIndonesianWay()
    {
        QCOMPARE(display::wholeNumberText(54750), QString("54.750"));
        QCOMPARE(display::wholeNumberText(1234567.4), QString("1.234.567"));
        QCOMPARE(display::dateText(QDate(2026, 11, 2)), QString("02/11/2026"));
    }

    // Plain numbers, the decimal comma, and a separator that is not the comma.
    void csvNumbersStayReadable()
    {
        const widgets::CsvFormat format = widgets::CsvFormat::forLocale();
        QCOMPARE(format.separator, QLatin1Char(';'));
        QCOMPARE(widgets::csvField(54750.5, format), QString("54750,5"));
        QCOMPARE(widgets::csvField(QDate(2026, 11, 2), format), QString("2026-11-02"));
    }

    void theNavigatorsHintsStand()
    {
        QCOMPARE(widgets::DBNavigator::hint(widgets::DBNavigator::First), QString("First record"));
        QCOMPARE(widgets::DBNavigator::hint(widgets::DBNavigator::Cancel), QString("Cancel edit"));
    }

    void theDeleteQuestionStands()
    {
        QStringList buttons;
        QString question;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            question = box->text();
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            box->findChild<QPushButton *>("deleteRecordCancel")->click();
        });
        QWidget parent;
        const bool confirmed = widgets::defaultDeleteConfirmation(&parent)();
        QVERIFY(!confirmed);
        QCOMPARE(question, QString("Delete record?"));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Cancel", "OK"}));
    }
};

QTEST_MAIN(TestIndonesianDesk)
#include "tst_indonesian_desk.moc"
