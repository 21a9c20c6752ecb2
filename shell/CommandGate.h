#pragma once

#include <QString>

// Which command numbers from the pipe may be carried out. Any process of the same account
// can write to the pipe, so a number opens only what the signed-in user's menus could open:
// nothing before sign-in, the users view only with the Setting privilege, the master data
// views only with the Master Data privilege. The home view (0), the fee view (1) and
// numbers without a view stay open to a signed-in user, as they were.
struct CommandGateDecision {
    bool allowed = false;
    QString reason; // why a refused number was refused; empty when allowed
};

CommandGateDecision gateCommand(int number, bool signedIn, int masterPrivilege, int settingPrivilege);
