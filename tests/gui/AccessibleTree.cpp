#include "AccessibleTree.h"

#include "GuiHarness.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QCoreApplication>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QUuid>

namespace {

const char *const accessibleInterface = "org.a11y.atspi.Accessible";
constexpr int stateEnabled = 8;  // AT-SPI's ATSPI_STATE_ENABLED: a disabled button lacks it
constexpr int stateSelected = 23; // AT-SPI's ATSPI_STATE_SELECTED
constexpr int stateShowing = 25; // AT-SPI's ATSPI_STATE_SHOWING

QDBusMessage call(QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
                  const QString &method, const QVariantList &args = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    return bus.call(message, QDBus::Block, 5000);
}

QList<QPair<QString, QString>> childrenOf(QDBusConnection &bus, const QString &service, const QString &path)
{
    const QDBusMessage reply = call(bus, service, path, accessibleInterface, "GetChildren");
    QList<QPair<QString, QString>> children;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return children;
    const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString childService;
        QDBusObjectPath childPath;
        arg.beginStructure();
        arg >> childService >> childPath;
        arg.endStructure();
        children.append({childService, childPath.path()});
    }
    arg.endArray();
    return children;
}

// The first word of the object's state set (the states numbered below 32); 0 when it is gone.
uint stateOf(QDBusConnection &bus, const QString &service, const QString &path)
{
    const QDBusMessage reply = call(bus, service, path, accessibleInterface, "GetState");
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
    QList<uint> words;
    arg >> words;
    return words.isEmpty() ? 0 : words.at(0);
}

// A property of the object's Accessible interface: its Name, or its Description (a
// widget's tool tip, which names the buttons that show only a glyph).
QString textOf(QDBusConnection &bus, const QString &service, const QString &path, const char *property)
{
    const QDBusMessage reply = call(bus, service, path, "org.freedesktop.DBus.Properties", "Get",
                                    {QString(accessibleInterface), QString::fromLatin1(property)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant().toString();
}

QRect extentsOf(QDBusConnection &bus, const QString &service, const QString &path)
{
    const QDBusMessage reply =
        call(bus, service, path, "org.a11y.atspi.Component", "GetExtents", {QVariant::fromValue(uint(0))});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
    int x = 0, y = 0, w = 0, h = 0;
    arg.beginStructure();
    arg >> x >> y >> w >> h;
    arg.endStructure();
    return QRect(x, y, w, h);
}

} // namespace

AccessibleTree::AccessibleTree()
{
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!daemon_.waitForStarted(5000))
        return;
    QElapsedTimer waited;
    waited.start();
    while (!daemon_.canReadLine() && waited.elapsed() < 10000)
        daemon_.waitForReadyRead(200);
    sessionAddress_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

AccessibleTree::~AccessibleTree()
{
    if (a11y_)
        QDBusConnection::disconnectFromBus(a11y_->name());
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000))
        daemon_.kill();
}

QList<QPair<QString, QString>> AccessibleTree::programEnvironment() const
{
    return {{"DBUS_SESSION_BUS_ADDRESS", sessionAddress_},
            {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
            {"QT_ACCESSIBILITY", "1"}};
}

// The session bus starts the accessibility bus on the first request for its address.
bool AccessibleTree::connectToAccessibilityBus()
{
    if (a11y_ && a11y_->isConnected())
        return true;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDBusConnection session = QDBusConnection::connectToBus(sessionAddress_, "session-" + id);
    const QDBusMessage reply = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    QDBusConnection::disconnectFromBus(session.name());
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    a11y_ = QDBusConnection::connectToBus(reply.arguments().first().toString(), "a11y-" + id);
    return a11y_->isConnected();
}

void AccessibleTree::collect(const QString &service, const QString &path, int depth, QList<Node> &out)
{
    const uint state = depth > 40 ? 0 : stateOf(*a11y_, service, path);
    if ((state & (1u << stateShowing)) == 0)
        return;
    const QDBusMessage role = call(*a11y_, service, path, accessibleInterface, "GetRoleName");
    out.append({textOf(*a11y_, service, path, "Name"),
                role.arguments().isEmpty() ? QString() : role.arguments().first().toString(),
                extentsOf(*a11y_, service, path), textOf(*a11y_, service, path, "Description"),
                (state & (1u << stateEnabled)) != 0, (state & (1u << stateSelected)) != 0});
    for (const auto &[childService, childPath] : childrenOf(*a11y_, service, path))
        collect(childService, childPath, depth + 1, out);
}

QList<AccessibleTree::Node> AccessibleTree::showingNodes()
{
    QList<Node> nodes;
    if (!isRunning() || !connectToAccessibilityBus())
        return nodes;
    // The registry lists the programs; each one's tree hangs below its application node,
    // which itself reports no showing state.
    for (const auto &[appService, appPath] :
         childrenOf(*a11y_, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")) {
        for (const auto &[service, path] : childrenOf(*a11y_, appService, appPath))
            collect(service, path, 0, nodes);
    }
    return nodes;
}

bool AccessibleTree::waitForCell(const QString &text, int timeoutMs)
{
    return waitForNode([&text](const Node &n) { return n.role == "cell" && n.name == text; }, timeoutMs).has_value();
}

std::optional<AccessibleTree::Node> AccessibleTree::waitForNode(const std::function<bool(const Node &)> &accept,
                                                                int timeoutMs)
{
    std::optional<Node> found;
    waitUntil(
        [&] {
            for (const Node &node : showingNodes()) {
                if (accept(node)) {
                    found = node;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

std::optional<AccessibleTree::Node> AccessibleTree::waitForButton(const QString &toolTip, int timeoutMs)
{
    return waitForNode([&](const Node &n) { return n.role == "push button" && n.description == toolTip && n.enabled; },
                       timeoutMs);
}

std::optional<AccessibleTree::Node> AccessibleTree::waitForNamedButton(const QString &name, int timeoutMs)
{
    return waitForNode([&](const Node &n) { return n.role == "push button" && n.name == name && n.enabled; },
                       timeoutMs);
}

std::optional<AccessibleTree::Node> AccessibleTree::waitForFirstCell(const std::function<bool(const Node &)> &accept,
                                                                     int timeoutMs)
{
    std::optional<Node> first;
    waitUntil(
        [&] {
            first.reset();
            for (const Node &n : showingNodes()) {
                if (n.role != "cell" || n.extents.isEmpty())
                    continue;
                const auto key = [](const Node &c) { return std::pair(c.extents.y(), c.extents.x()); };
                if (!first || key(n) < key(*first))
                    first = n;
            }
            return first && (!accept || accept(*first));
        },
        timeoutMs);
    return first && (!accept || accept(*first)) ? first : std::nullopt;
}

void AccessibleShowListener::stateChanged(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    if (args.size() < 2 || args.at(0).toString() != QLatin1String("showing"))
        return;
    if (args.at(1).toInt() == 1) {
        service = message.service();
        path = message.path();
    } else {
        hiddenPath = message.path();
    }
}

bool AccessibleTree::listenForPopups()
{
    if (!isRunning() || !connectToAccessibilityBus())
        return false;
    const bool connected = a11y_->connect(QString(), QString(), "org.a11y.atspi.Event.Object", "StateChanged", &shown_,
                                          SLOT(stateChanged(QDBusMessage)));
    // The registry tells the programs that someone listens; they report only then.
    const QDBusMessage reply = call(*a11y_, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                    "org.a11y.atspi.Registry", "RegisterEvent", {QStringLiteral("object:state-changed")});
    return connected && reply.type() == QDBusMessage::ReplyMessage;
}

QList<AccessibleTree::Node> AccessibleTree::nodesOfNextPopup(int timeoutMs)
{
    QList<Node> nodes;
    if (waitUntil([&] { return !shown_.path.isEmpty(); }, timeoutMs))
        collect(shown_.service, shown_.path, 0, nodes);
    lastPopup_ = shown_.path;
    shown_.path.clear();
    shown_.hiddenPath.clear();
    return nodes;
}

bool AccessibleTree::waitForPopupHidden(int timeoutMs)
{
    return waitUntil([&] { return !lastPopup_.isEmpty() && shown_.hiddenPath == lastPopup_; }, timeoutMs);
}
