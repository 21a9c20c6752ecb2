#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

// Applies view commands so that no view is destroyed while a handler of its own is still
// on the stack. Inside an event loop a command is not applied on the spot: it is recorded
// and applied from the main loop once no modal loop runs (a preview, a message box, a
// dialog: any of them may have been opened by the hosted view, which would then resume on
// a freed object). Commands that pile up meanwhile, or arrive in one burst, are applied as
// the last one that hosts a view; the menus are re-gated after every application.
// Outside every event loop (start-up code, a test driving the window) no handler can be
// waiting further up, and the command is applied at once.
class ViewSwitcher : public QObject {
    Q_OBJECT
public:
    // apply: hosts the view of the number given, or only re-gates the menus when none.
    using Apply = std::function<void(std::optional<int> viewNumber)>;

    explicit ViewSwitcher(Apply apply, QObject *parent = nullptr);

    // Records a received command; hostsView tells whether the number has a view here.
    void submit(int number, bool hostsView);
    bool hasPending() const { return pending_; }
    // Forgets what has not been applied yet (the program is ending).
    void dropPending();

    // True while any modal loop runs on this thread (or a modal window is shown), that is,
    // while some handler waits further up the stack.
    static bool modalLoopRunning();

    // How often a held command looks again whether the loop has returned.
    static constexpr int retryIntervalMs = 50;

private:
    void applyWhenFree();

    Apply apply_;
    std::optional<int> pendingView_;
    bool pending_ = false;
    bool scheduled_ = false;
    bool applying_ = false;
    QTimer retry_;
};
