#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>

class QAction;
class QFrame;
class QMenu;
class QMenuBar;
class OrderlyEnd;
class ScreenLock;
class ViewSwitcher;
namespace pipes {
class PipeServer;
class PipeClient;
}
namespace instance {
class SingleInstance;
}

// The main window: hosts one module view at a time in panelUtama, chosen only by command
// numbers that arrive on the command pipe; gates its menus by the current view and the
// signed-in user's privileges; closes only from the home view.
class TForm1_zq : public QMainWindow {
    Q_OBJECT
public:
    // The designed client area of the restored window, the menu bar not counted.
    static constexpr int clientWidth = 692;
    static constexpr int clientHeight = 491;

    // Makes a module view with the main window as owner.
    using ViewFactory = std::function<QWidget *(QWidget *owner)>;

    explicit TForm1_zq(QWidget *parent = nullptr);
    ~TForm1_zq() override;

    // The view each command number hosts; numbers without a factory host nothing.
    void setViewFactory(int number, ViewFactory factory);
    // Answers later starts of a program with the same file name.
    void setSingleInstance(instance::SingleInstance *guard);

    // The start-up sequence: sign-in, pipe client, session-start log, FinishStartup.
    // Returns false when the program is to end instead (cancel, three failed sign-ins, or an
    // error, which has been reported); exitCode() then tells with which code.
    bool FormShow();
    int exitCode() const { return exitCode_; }

    void FinishStartup();
    void ShowModuleView(const ViewFactory &factory);
    void UpdateMenus();
    void SendCommand(int number);
    // Writes a message through PipeClient1 (the literal "0" of the closing views). When this
    // window does not own the pipe, the message is handed to its own handler instead, after
    // the caller's handler has returned, so views still switch.
    void WriteToPipe(const QByteArray &message);
    void LogSessionStart();
    void LogSessionEnd();

    void PipeServer1PipeMessage(const QByteArray &message);
    void PipeClient1PipeMessage(const QByteArray &message);
    // Whether a received command still waits to be applied (a modal loop runs, or the
    // event loop has not come round yet).
    bool hasPendingCommand() const;

    // Ends the program in order from any state (the route of SIGTERM, SIGINT and SIGHUP):
    // modal windows closed, the hosted view closed, the session end logged when the
    // database answers, then the main loop ends with code 0.
    void endInOrder();

    // Minutes without input before the screen locks (decimals allowed; 0: never). The lock
    // watches from sign-in on.
    void setIdleLockMinutes(double minutes);
    bool isScreenLocked() const;

    QWidget *currentView() const { return currentView_; }
    bool isHomeViewShown() const;
    // Set once sign-in succeeded; until then the pipe carries out no command.
    bool signedIn = false;
    int masterPrivilege = 0;
    int settingPrivilege = 0;

    // Components, named as the rest of the program knows them.
    QFrame *panelUtama = nullptr;
    QMenuBar *JvMainMenu1 = nullptr;
    QList<QAction *> ActionList1;
    pipes::PipeServer *PipeServer1 = nullptr;
    pipes::PipeClient *PipeClient1 = nullptr;
    instance::SingleInstance *snglnstnc1 = nullptr;
    QMenu *File1 = nullptr;
    QMenu *MasterData0 = nullptr;
    QMenu *Setting0 = nullptr;
    QMenu *Help0 = nullptr;
    QAction *N1 = nullptr;

    QAction *action(const char *name) const;

    void UbahPasswor1Click();
    void tentangAplikasi1Click();
    void Quit1Click();
    // Another start of the program: the main window to the front, and the notice.
    void snglnstnc1SecondRun();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    bool runSignIn();
    bool connectPipeClient();
    void buildActions();
    void buildMenus();
    void placeRestoredWindow();
    // The main window and the modal window above it to the front; the one in front, if any.
    QWidget *bringToFront();
    QAction *addActionItem(QMenu *menu, const char *actionName, const char *itemName, const char *caption = nullptr);
    void dispatchCommand(int number);
    void applyCommand(std::optional<int> viewNumber);
    bool currentViewMayLeave();
    void finishOrderlyEnd();
    void buildScreenLock();
    void endAfterFailedUnlock();
    bool askCloseWithoutSessionEnd(const QString &error);
    void showPasswordChanged();

    QPointer<QWidget> currentView_;
    std::map<int, ViewFactory> viewFactories_;
    bool pipeConnectTried_ = false;
    bool started_ = false;
    bool ending_ = false;
    ViewSwitcher *switcher_ = nullptr;
    OrderlyEnd *orderlyEnd_ = nullptr;
    ScreenLock *screenLock_ = nullptr;
    // The lock was not opened: what the hosted view holds typed is neither posted nor asked
    // about at the end, as the one at the desk is not the one who typed it.
    bool dropTypedWork_ = false;
    int exitCode_ = 0;
};
