// The baselines of the start-up benchmark: the least a Qt program against the same database
// does before its window shows: one connection, one query, one window. With --sign-in it
// first asks for a user id and a password in a dialog of its own, as the program does, so
// that both are driven and watched the same way (the same keys typed, the same two windows
// waited for) and only the programs' own work differs.
#include "fb/Database.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

namespace {

// User id, Enter, password, Enter; the user id typed, or empty when the dialog was closed.
QString askUser()
{
    QDialog dialog;
    dialog.setWindowTitle("Minimal gembok");
    auto *user = new QLineEdit(&dialog);
    auto *password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout(&dialog);
    form->addRow("user id", user);
    form->addRow("Password", password);
    QObject::connect(user, &QLineEdit::returnPressed, password, [password] { password->setFocus(); });
    QObject::connect(password, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    return dialog.exec() == QDialog::Accepted ? user->text() : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const bool signIn = argc > 4 && QByteArray(argv[4]) == "--sign-in";
    const QString user = signIn ? askUser() : QStringLiteral("admin");
    if (user.isEmpty())
        return 1;
    fb::Database db;
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    db.setUserName(QString::fromLocal8Bit(argv[2]));
    db.setPassword(QString::fromLocal8Bit(argv[3]));
    fb::Transaction tr(db, fb::TransactionParams::fromKeywords({"read", "nowait", "rec_version", "read_committed"}));
    fb::Query q(db, tr);
    q.setSql("select * from employees where nama = :nama");
    q.setParam("nama", user);
    q.execute();
    db.close();

    QMainWindow window;
    window.setWindowTitle("Minimal baseline");
    window.setCentralWidget(new QLabel(QString("%1 row").arg(q.rowCount())));
    window.showMaximized();
    return app.exec();
}
