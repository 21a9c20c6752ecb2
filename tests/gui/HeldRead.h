#pragma once

#include <QString>
#include <functional>

class GuiHarness;
class TcpProxy;

// Whether the program's window keeps turning while a read waits on the server, tested
// without a clock: the program reaches the server through the test's proxy, the proxy
// holds, a person's action starts a read that can then never end, and the window is pinged.
struct WhileHeld {
    QString action;            // what the person did, for the failure's sentence
    bool actionDone = false;   // the action could be carried out (its menu opened, ...)
    bool readSent = false;     // bytes the program sent wait in the proxy
    bool windowTurned = false; // the window's event loop answered meanwhile
    // What went wrong, in a sentence; "" when the window turned while the read was held.
    QString failure() const;
};

// The window's event loop answers (as the check while held does), with a deadline that is
// no speed check.
bool windowTurns(const GuiHarness &gui, const QString &window);

// Holds the proxy, carries out the action, waits for the program to send a request, pings
// the window, keeps a screenshot of it all and releases the proxy whatever happened.
WhileHeld actWhileHeld(const GuiHarness &gui, TcpProxy &proxy, const QString &window, const QString &actionName,
                       const std::function<bool()> &action, const QString &screenshot);
