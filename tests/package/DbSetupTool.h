#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs the database set-up tool as an installer would, the password in its environment.
struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
    // The lines of the "missing" list (indented on standard error).
    QStringList missingItems() const;
};

class DbSetupTool {
public:
    explicit DbSetupTool(QString program);

    // Arguments after the command ("create" or "check"); --host/--user filled in unless given.
    ToolResult run(const QString &command, const QString &database, const QStringList &extra = {},
                   const QProcessEnvironment &env = {}, const QByteArray &input = {}) const;

    // A file name on the server for a database that does not exist yet, with infix in its name.
    static QString freshDatabasePath(const QString &infix = {});
    // Drops a database the test made through the tool; silent when it is not there.
    static void dropDatabase(const QString &path);
    // Runs an isql script as SYSDBA (creating users the tests need).
    static QString isqlAsSysdba(const QString &script);
    static QString sysdbaPassword();
    // Runs an isql script on a database as the user given; true when every statement passed.
    static bool isqlAs(const QString &user, const QString &password, const QString &database, const QString &script,
                       QString *output = nullptr);

private:
    QString program_;
};
