#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Receives the programs' state-change reports on the accessibility bus and keeps the
// object that was shown last.
class AccessibleShowListener : public QObject {
    Q_OBJECT
public:
    QString service, path;
    QString hiddenPath;
public slots:
    void stateChanged(const QDBusMessage &message);
};

// What a running program shows, read as a screen reader reads it: through the
// accessibility bus (AT-SPI) of a private session bus. Every widget Qt draws (a dialog's
// labels and buttons, a menu's items) reports its name there, in the language it shows.
class AccessibleTree {
public:
    // How long a wait for something on the screen may take: a walk of the tree is hundreds
    // of calls on the bus, and with a sanitized program on a loaded machine one walk alone
    // can take many seconds. Generous, since only a failing wait ever takes so long.
    static constexpr int waitMs = 60000;

    struct Node {
        QString name;
        QString role;
        QRect extents; // on the screen
        QString description; // a widget's tool tip
        bool enabled = false;
        bool selected = false; // a grid's cell on the current row
    };

    AccessibleTree();
    ~AccessibleTree();
    AccessibleTree(const AccessibleTree &) = delete;
    AccessibleTree &operator=(const AccessibleTree &) = delete;

    // Whether the private session bus came up.
    bool isRunning() const { return !sessionAddress_.isEmpty(); }
    // What the program needs in its environment to report to this bus.
    QList<QPair<QString, QString>> programEnvironment() const;
    // Every showing node of every program on the bus, depth first; empty until a program
    // has reported (connects on first use).
    QList<Node> showingNodes();
    // A grid cell showing exactly this text, waited for up to timeoutMs: the view has read
    // its rows and laid them out on the screen.
    bool waitForCell(const QString &text, int timeoutMs = waitMs);
    // The first showing node the predicate accepts, waiting up to timeoutMs for it.
    std::optional<Node> waitForNode(const std::function<bool(const Node &)> &accept, int timeoutMs = waitMs);
    // A button known by its tool tip (the glyph buttons show no text), enabled.
    std::optional<Node> waitForButton(const QString &toolTip, int timeoutMs = waitMs);
    // A button known by its text (a navigator's glyph, a dialog's OK), enabled.
    std::optional<Node> waitForNamedButton(const QString &name, int timeoutMs = waitMs);
    // The grid's first shown row, first column: the top-most, then left-most cell, waited
    // for until the predicate accepts it (an empty one: a row just inserted).
    std::optional<Node> waitForFirstCell(const std::function<bool(const Node &)> &accept = {}, int timeoutMs = waitMs);
    // A popup menu is no child of the program's tree: it is found by the report the
    // program sends when it shows. Asks the programs to send such reports from now on.
    bool listenForPopups();
    // The showing nodes of the object shown next (or since listening began), waiting up to
    // timeoutMs for its report; empty when none came.
    QList<Node> nodesOfNextPopup(int timeoutMs = waitMs);
    // Waits for the report that the popup read last was hidden again.
    bool waitForPopupHidden(int timeoutMs = waitMs);

private:
    bool connectToAccessibilityBus();
    void collect(const QString &service, const QString &path, int depth, QList<Node> &out);

    QProcess daemon_;
    AccessibleShowListener shown_;
    QString lastPopup_;
    QString sessionAddress_;
    std::optional<QDBusConnection> a11y_;
};
