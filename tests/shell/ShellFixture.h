#pragma once

#include "Program.h"
#include "TestDatabase.h"
#include "fb/Database.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

class QWidget;

// The program's single instances, made as the program makes them, against a fresh test
// database whose connection file lies in a temporary "executable folder". The session store
// lives in a data folder of its own, so no test sees what another (or the user) stored.
using Attempts = QList<QPair<QString, QString>>;

// What the connection file holds besides the test database's path: the server's host (a
// test's proxy, "127.0.0.1/port") and the password (empty: no dbpasswd element at all).
struct ConnectionFileValues {
    QString host;
    std::optional<QString> password; // the test user's when none is given
};

class ShellFixture {
public:
    explicit ShellFixture(const QStringList &extraSql = {}, const ConnectionFileValues &file = {});
    ~ShellFixture();

    TestDatabase db;
    QTemporaryDir exeDir;
    QTemporaryDir runtimeDir;
    QTemporaryDir dataDir;
    std::unique_ptr<Program> program;
};

// Answers the modal dialogs the shell opens while a test drives it: fills each sign-in
// dialog with the next credentials (or cancels when none are left) and dismisses message
// boxes, remembering their texts.
class ModalRobot : public QObject {
    Q_OBJECT
public:
    explicit ModalRobot(const Attempts &credentials);
    QStringList messages;
    QList<Qt::TextFormat> messageFormats; // how each box's text was shown
    int signInDialogs = 0;

private:
    void tick();
    Attempts credentials_;
    QTimer timer_;
};

// Stands in for the "Database login" dialog of every connection while it lives: counts its
// calls and answers with the test user's password, or cancels.
struct CountingLoginPrompt : fb::LoginPrompt {
    CountingLoginPrompt() { fb::Database::setDefaultLoginPrompt(this); }
    ~CountingLoginPrompt() override { fb::Database::setDefaultLoginPrompt(nullptr); }
    bool accept = true;
    int calls = 0;
    bool askLogin(fb::ConnectionParams &params) override
    {
        ++calls;
        params.password = TestDatabase::password();
        return accept;
    }
};

// Writes a connection file for the database at path into dir with the installer's tool.
void writeConnectionFile(const QString &dir, const QString &databasePath, const ConnectionFileValues &file = {});
