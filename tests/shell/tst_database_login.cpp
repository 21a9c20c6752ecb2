// The "Database login" prompt: what the connection file names is shown as text, and what
// the user types goes back into the connection's parameters.

#include "DatabaseLoginDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

class TestDatabaseLogin : public QObject {
    Q_OBJECT
private slots:
    void showsTheDatabaseNameAsTextAndReturnsWhatWasTyped();
};

void TestDatabaseLogin::showsTheDatabaseNameAsTextAndReturnsWhatWasTyped()
{
    fb::ConnectionParams params;
    params.databaseName = "<b>apotek</b><img src=\"http://example.invalid/x.png\">";
    params.userName = "TARVEN";
    QString shownName;
    Qt::TextFormat shownFormat = Qt::AutoText;
    bool answered = false;
    // The prompt runs its own modal loop: it is answered from inside that loop.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto *name = dialog->findChild<QLabel *>("DatabaseName")) {
            shownName = name->text();
            shownFormat = name->textFormat();
        }
        if (auto *password = dialog->findChild<QLineEdit *>("Password"))
            password->setText("rahasia");
        answered = dialog->objectName() == "DatabaseLogin";
        dialog->accept();
    });
    QVERIFY(DatabaseLoginDialog().askLogin(params));
    QVERIFY(answered);
    QCOMPARE(shownName, params.databaseName);
    QCOMPARE(shownFormat, Qt::PlainText);
    QCOMPARE(params.password, QString("rahasia"));
    QCOMPARE(params.userName, QString("TARVEN"));
}

QTEST_MAIN(TestDatabaseLogin)
#include "tst_database_login.moc"
