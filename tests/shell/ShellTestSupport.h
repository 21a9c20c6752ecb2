#pragma once

// What the in-process tests of the main window share: stand-in views for the commands, a
// signed-in user's privileges, the menus' state, handlers run inside event loops of their
// own, and the users who sign in.

#include "ShellFixture.h"
#include "zqULogin.h"

#include "CommandTable.h"
#include "Instances.h"
#include "ModuleView.h"
#include "kunciu.h"
#include "pembuka.h"
#include "zqu.h"
#include "zqu111.h"

#include "guard/Guard.h"
#include "report/ErrorReport.h"
#include "SignIn.h"
#include "pipes/PipeClient.h"
#include "pipes/PipeServer.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QMenu>
#include <QMessageBox>
#include <QTcpServer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

// A stand-in module view that says which command made it.
class NumberedView : public ModuleView {
public:
    NumberedView(int number, QWidget *owner)
        : ModuleView(owner)
    {
        setObjectName(QString("view%1").arg(number));
    }
    void FormShow() override { ++shown; }
    int shown = 0;
};

inline void registerTestViews(TForm1_zq &window)
{
    window.setViewFactory(0, [](QWidget *owner) { return new TForm1_pembuka(owner); });
    for (int n = 1; n <= 5; ++n)
        window.setViewFactory(n, [n](QWidget *owner) { return new NumberedView(n, owner); });
}

// What a successful sign-in leaves on the main window.
inline void signInAs(int master, int setting)
{
    Form1_zq->signedIn = true;
    Form1_zq->masterPrivilege = master;
    Form1_zq->settingPrivilege = setting;
}

struct MenuState {
    bool master, setting, help;
    bool operator==(const MenuState &) const = default;
};
inline MenuState menuState()
{
    return {Form1_zq->MasterData0->menuAction()->isEnabled(), Form1_zq->Setting0->menuAction()->isEnabled(),
            Form1_zq->Help0->menuAction()->isEnabled()};
}

// Runs body from inside a running event loop, as every handler of the program runs.
inline void insideEventLoop(const std::function<void()> &body)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        body();
        loop.quit();
    });
    loop.exec();
}

// Ways a handler waits in a loop of its own while the pipe keeps delivering.
enum class Wait { Dialog, MessageBox, BareLoop };

inline void waitInModalLoop(Wait kind, QWidget *parent, int forMs)
{
    if (kind == Wait::BareLoop) {
        QEventLoop loop;
        QTimer::singleShot(forMs, &loop, &QEventLoop::quit);
        loop.exec();
        return;
    }
    std::unique_ptr<QDialog> dialog;
    if (kind == Wait::Dialog)
        dialog = std::make_unique<QDialog>(parent);
    else
        dialog = std::make_unique<QMessageBox>(QMessageBox::Critical, "TARVEN", "Delete record?",
                                               QMessageBox::Ok, parent);
    QTimer::singleShot(forMs, dialog.get(), [d = dialog.get()] { d->done(QDialog::Rejected); });
    dialog->exec();
}

inline QString hostedName() { return Form1_zq->currentView() ? Form1_zq->currentView()->objectName() : QString(); }

const char *const SignInUsers =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 0);\n"
    "insert into employees (nama, passwd, master, setting) values ('budi', 'b', null, 1);\n"
    // cici's password was set as a two-character non-Latin one: two substitution bytes.
    "insert into employees (nama, passwd, master, setting) values ('cici', ascii_char(26) || ascii_char(26), 1, 1);\n"
    "commit;\n";
