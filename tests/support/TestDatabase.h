#pragma once

#include <QString>
#include <QStringList>

// A database of its own for one test case or suite, created on the local Firebird server
// from db/schema.sql (plus optional extra scripts) and dropped again when the object goes.
// Owned by the program's database user (TARVEN), so the tests need no SYSDBA rights.
//
// Inside a test function a failure of isql (a lost server, a faulty script) fails that
// function with isql's message instead of throwing: an exception out of a test function
// ends the whole executable, and the functions after it would never run. After a lost
// server the database is left alone for the rest of that function (its calls return ""
// at once); the next function creates one afresh, or uses a shared one again. Outside a
// test function (benchmarks, tools) failures throw std::runtime_error.
//
// Every database of the run is dropped: when its object goes (attachments left by a killed
// program are ended first), else at the end of the process, also one ended by an exception.
class TestDatabase {
public:
    // extraScripts: paths or SQL texts ("sql:" prefix) run after the schema.
    explicit TestDatabase(const QStringList &extraScripts = {}, bool withSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    static QString host();      // TARVEN_FB_HOST, default "localhost"
    static QString user();      // TARVEN_FB_USER, default "TARVEN"
    static QString password();  // TARVEN_FB_PASSWORD, default "tarven3"
    static QString sourceDir(); // TARVEN_SOURCE_DIR, set by CTest
    static QString dataDir();   // TARVEN_FB_DATA, default /var/lib/firebird/3.0/data

    const QString &path() const { return path_; }          // server-side file name
    QString connectionString() const { return host() + ":" + path_; }

    // Runs SQL through isql-fb against this database; returns isql's output. On failure:
    // see above ("" inside a test function).
    QString isql(const QString &sql) const;
    // First column of the first row of a query, as text (trimmed); "" when no row.
    QString scalar(const QString &query) const;
private:
    // Fails the running test function with the message, or throws outside one.
    void fail(const QString &what, const QString &isqlOutput) const;
    // Whether the server was lost earlier in the running test function (and data row).
    bool lostInThisFunction() const;

    QString path_;
    mutable QString lostIn_; // the test function and data row in which the server was lost
};
