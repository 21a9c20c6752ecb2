// The orderly end from inside the loops a user can leave open: a dialog, and a popup menu
// (a grid's context menu), each closed before the program finishes.

#include "OrderlyEnd.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

class TestOrderlyEnd : public QObject {
    Q_OBJECT
private slots:
    void closesWhatIsOpenThenFinishesOnce_data();
    void closesWhatIsOpenThenFinishesOnce();
};

void TestOrderlyEnd::closesWhatIsOpenThenFinishesOnce_data()
{
    QTest::addColumn<bool>("popup");
    QTest::newRow("context menu") << true;
    QTest::newRow("dialog") << false;
}

void TestOrderlyEnd::closesWhatIsOpenThenFinishesOnce()
{
    QFETCH(bool, popup);
    int finishes = 0;
    bool somethingOpenAtFinish = false;
    OrderlyEnd end([] { return true; }, [&] {
        ++finishes;
        somethingOpenAtFinish = QApplication::activePopupWidget() || QApplication::activeModalWidget();
    });
    QWidget window;
    window.show();
    QMenu menu(&window);
    menu.addAction("Salin");
    QDialog dialog(&window);
    // Asked while the loop runs, and asked again: the second request changes nothing.
    QTimer::singleShot(100, this, [&] {
        end.request();
        end.request();
    });
    // Should the end leave it open, the test still ends, and says so below.
    QTimer::singleShot(10000, this, [&] {
        menu.close();
        dialog.reject();
    });
    if (popup)
        QCOMPARE(menu.exec(QPoint(10, 10)), static_cast<QAction *>(nullptr));
    else
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QTRY_COMPARE(finishes, 1);
    QVERIFY2(!somethingOpenAtFinish, "the program finished under an open menu or dialog");
}

QTEST_MAIN(TestOrderlyEnd)
#include "tst_orderly_end.moc"
