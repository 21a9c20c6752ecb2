#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// The desk's language for Qt's own dialogs and the program's tr() texts. The program's
// Indonesian texts are written in Indonesian already; this covers what Qt draws itself.
namespace translation {

// TARVEN_LANG=id (or id_ID, id_ID.UTF-8) asks for Indonesian on a machine whose system
// locale is English; any other value of it keeps Qt's English. Without it the system
// locale decides.
bool indonesianWanted(const QString &langSetting, const QLocale &systemLocale);

// Installs the compiled translation at qmPath on app. A file that is missing or not a
// translation leaves the program in English and is logged (on standard error) only: the
// clerk can work on, and the log tells the installer what went wrong.
QString defaultQmPath();
bool installIndonesian(QCoreApplication &app, const QString &qmPath = defaultQmPath());

// What main calls: the environment and the system locale decide, the embedded file serves.
// Indonesian also makes the Indonesian locale the default one, for numbers and dates.
void installForDesk(QCoreApplication &app);

} // namespace translation
