#include "HeldRead.h"

#include "GuiHarness.h"
#include "TcpProxy.h"
#include "WindowPing.h"

namespace {

// Generous: a held read never ends, so waiting longer cannot turn a stuck window into an
// answering one; the time only bounds a failing run.
constexpr int PingDeadlineMs = 20000;

} // namespace

bool windowTurns(const GuiHarness &gui, const QString &window)
{
    return eventLoopTurns(gui.display(), window.toUInt(), PingDeadlineMs);
}

QString WhileHeld::failure() const
{
    if (!actionDone)
        return action + " could not be carried out";
    if (!readSent)
        return action + " sent nothing to the server";
    if (!windowTurned)
        return "the window answered no ping while the read of " + action + " waited on the server";
    return {};
}

WhileHeld actWhileHeld(const GuiHarness &gui, TcpProxy &proxy, const QString &window, const QString &actionName,
                       const std::function<bool()> &action, const QString &screenshot)
{
    WhileHeld held;
    held.action = actionName;
    proxy.hold();
    held.actionDone = action();
    held.readSent = held.actionDone && waitUntil([&] { return proxy.heldBytesTowardServer() > 0; });
    held.windowTurned = held.readSent && windowTurns(gui, window);
    gui.screenshot(screenshot);
    proxy.release();
    return held;
}
