#pragma once

#include <QByteArray>
#include <QWidget>

// A view hosted in the main window's panel, one at a time, created per command number.
// FormShow runs when the main window shows it. A view asks for another view by sending a
// message through the main window's command pipe (sendThroughPipe); the main window
// connects that signal when it hosts the view, so views know nothing of the main window.
class ModuleView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void FormShow() {}
    // Asked before the view goes (closed, or replaced by another): whether it may go now.
    // A view holding typed work asks the person first; false keeps the view.
    virtual bool mayLeave() { return true; }
    // The program ends with nobody to ask: the view keeps what it can of the typed work
    // and reports the rest, then goes.
    virtual void leaveUnattended() {}
    // Around a dialog that may close the connection the view reads through (the password
    // change): the view notes the row it is on, and afterwards opens its data again there.
    virtual void rememberPlace() {}
    virtual void reopenData() {}

signals:
    void sendThroughPipe(const QByteArray &message);
};
