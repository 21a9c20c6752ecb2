#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class GuiHarness;

// Runs a copy of the program as another account (the test must run as root): from a folder
// that account can reach, beside a copy of a connection file given to root, a group and a
// mode, with a runtime and home folder of the account's own, on the harness's display.
class OtherAccountRun {
public:
    OtherAccountRun(const GuiHarness &gui, const QString &account);
    ~OtherAccountRun();
    OtherAccountRun(const OtherAccountRun &) = delete;
    OtherAccountRun &operator=(const OtherAccountRun &) = delete;

    // Copies the program and the connection file source (root:group, mode); false, with error(),
    // when something cannot be set up.
    bool prepare(const QString &source, const QString &group, int mode);
    // Starts the copy as the account (setpriv, with the account's groups); its standard
    // error is kept for log().
    QProcess *start();
    QString connectionFile() const { return dir_.filePath("dodide.xmlx"); }
    QString log(); // the program's standard error so far
    const QString &error() const { return error_; }

private:
    bool fail(const QString &what);

    const GuiHarness &gui_;
    QString account_;
    QString accountGroup_; // its own group's number
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    QString log_;
    QString error_;
};
