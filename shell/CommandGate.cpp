/*
 * Decides whether a command number from the pipe may run, judged by the sign-in state and the two
 * privilege values.
 */
#include "CommandGate.h"

#include "CommandTable.h"

CommandGateDecision gateCommand(int number, bool signedIn, int masterPrivilege, int settingPrivilege)
{
    if (!signedIn)
        return {false, QStringLiteral("nobody has signed in yet")};
    // Only the value 1 grants a privilege, and any other value refuses. Numbers not listed, 0 and
    // 1 among them, pass once someone is signed in.
    switch (number) {
    case PemakaiCommand:
    case RiwayatSesiCommand:
    case JejakPerubahanCommand:
        if (settingPrivilege != 1)
            return {false, QStringLiteral("the signed-in user has no Setting privilege")};
        break;
    case PuskesmasCommand:
    case DokterCommand:
    case PoliCommand:
        if (masterPrivilege != 1)
            return {false, QStringLiteral("the signed-in user has no Master Data privilege")};
        break;
    default:
        break;
    }
    return {true, {}};
}
