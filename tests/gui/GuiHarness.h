#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class TestDatabase;

// Polls until the condition holds or the deadline passes; whether it held. For conditions
// on the other process (its windows, its statements, its files), which no Qt signal of
// this one reports.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000);

// Runs the real executable as a person would: on its own Xvfb display, with its own
// runtime and data folders, a copy of the executable beside its connection file, keys and
// clicks sent with xdotool, screenshots taken with ImageMagick's import.
class GuiHarness {
public:
    explicit GuiHarness(const TestDatabase &db);
    ~GuiHarness();

    const QString &display() const { return display_; }
    const QString &binDir() const { return binDir_; }
    QString executablePath() const;
    static QString programBinary(); // the executable the copies are made from
    QString runtimeDir() const;
    static QString artifactsDir(); // build/artifacts, kept after the run

    // Starts the program (a copy named fileName in the bin folder); with captureLog its
    // standard error is kept for readAllStandardError() instead of passed through.
    QProcess *startProgram(const QString &fileName = "tarven", bool captureLog = false);
    // A process environment with this session's display and folders.
    QProcessEnvironment environment() const;
    // An extra variable for programs started from now on.
    void setProgramEnvironment(const QString &name, const QString &value) { extraEnvironment_.insert(name, value); }
    // Writes the connection file anew with another host (a proxy's "127.0.0.1/port").
    void writeConnectionFile(const TestDatabase &db, const QString &host) const;
    // The folder the program keeps its session store in.
    QString dataDir() const;

    // xdotool, returning its standard output (trimmed); throws on failure when asked.
    QString xdotool(const QStringList &args, int timeoutMs = 20000) const;
    // The visible windows whose title matches the pattern, as xdotool names them.
    QStringList visibleWindows(const QString &namePattern) const;
    // The display's top-level windows, the top-most first: as the programs stacked them, or
    // as the window manager did once startWindowManager() has started one.
    QStringList stackingOrder() const;
    // Starts openbox on the display and waits until it manages windows; false when it did
    // not come up. Without it (the default) windows keep the size and place they ask for.
    bool startWindowManager();
    // The window the window manager has made active ("" without one).
    QString activeWindow() const;
    // xprop's output for the arguments; the window ids in such output, as xdotool names them.
    QString xprop(const QStringList &args) const;
    static QStringList windowIdsIn(const QString &xpropOutput);
    // Waits for a visible window whose title matches the pattern; its id, or "" on time-out.
    QString waitForWindow(const QString &namePattern, int timeoutMs = 20000, int pollMs = 200) const;
    bool windowExists(const QString &namePattern) const;
    // Types the text into the window, keyDelayMs between two keys (a slow typist's pace
    // spans the timers of the dialog typed into).
    void typeText(const QString &windowId, const QString &text, int keyDelayMs = 30) const;
    void key(const QString &windowId, const QString &keys) const;
    void screenshot(const QString &fileName) const;
    // Signs in through the dialog with keys only: the user id, moveKey (Enter or Tab) to the
    // password, Enter to submit. Returns the main window's id, or "" when it did not appear.
    QString signIn(const QString &user, const QString &password, const QString &moveKey = "Return") const;
    // The program's visible windows (its menus and dialogs are windows of their own).
    int programWindowCount() const;
    // Presses the keys that open a menu (alt+f) and waits until its window shows; a press
    // that reached the window before it had the keyboard is repeated. Whether it opened.
    bool openMenu(const QString &window, const QString &keys, int timeoutMs = 20000) const;
    // File > Quit with the keyboard; false when the File menu did not open.
    bool quitThroughMenu(const QString &window) const;
    // Quits through the menu until the program ends or timeoutMs pass (a command sent just
    // before may still be on its way through the pipe); whether it ended.
    bool quitAndWait(const QString &window, QProcess *program, int timeoutMs = 15000) const;
    // Attachments the program's copies hold on the server (a hosted view with data holds one).
    int programAttachments(const TestDatabase &db) const;
    // A click in the middle of a rectangle on the screen (a widget's extents as the
    // accessibility tree reports them).
    void clickOnScreen(const QRect &screenRect, const QString &button = "1") const;
    // A double click there: opens a grid cell's editor at once, where a single click on
    // the current cell opens it only after the double-click interval, and keys typed
    // before then do not reach it.
    void doubleClickOnScreen(const QRect &screenRect) const;
    // Writes one message to the program's command pipe from another process.
    void sendToPipe(const QByteArray &message) const;
    // The SQL texts the program's attachments hold prepared (what its hosted view reads).
    QString programStatements(const TestDatabase &db) const;

private:
    QTemporaryDir dir_;
    QString display_;
    QString binDir_;
    QProcessEnvironment extraEnvironment_;
    QProcess xvfb_;
    std::unique_ptr<QProcess> windowManager_;
    std::vector<std::unique_ptr<QProcess>> programs_;
};
