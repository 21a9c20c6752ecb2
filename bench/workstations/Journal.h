#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <map>
#include <vector>

// A workstation's own account of what it did, one line per event, flushed as written so
// that a workstation killed at any point leaves everything up to that point:
//   I kind token [extra]          about to write (the outcome may never follow)
//   C kind token ms [result]      done; for a write: committed
//   X kind token ms               lock conflict: nothing applied
//   F kind token ms message       failed otherwise: a write may or may not have committed
class JournalWriter {
public:
    explicit JournalWriter(const QString &path);
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    void intent(const QString &kind, const QString &token, const QString &extra = {});
    void done(const QString &kind, const QString &token, double ms, const QString &result = {});
    void conflict(const QString &kind, const QString &token, double ms);
    void failed(const QString &kind, const QString &token, double ms, const QString &message);

private:
    void line(const QString &text);
    std::FILE *file_ = nullptr;
};

enum class Outcome { Done, Conflict, Failed, Unfinished };

struct JournalEntry {
    QString source; // the journal's file name: which workstation
    QString kind;
    QString token;
    QString extra;  // from the intent: what the write is about (the doctor, the user)
    QString result; // from the done line: what the write returned (the session code)
    Outcome outcome = Outcome::Unfinished;
    double ms = 0;
    QString message;

    // A write whose effect is unknown: its workstation died before the outcome, or the
    // failure was not a conflict (a connection lost during the commit, say).
    bool inDoubt() const { return outcome == Outcome::Unfinished || outcome == Outcome::Failed; }
};

// Every journal entry of the given files, outcomes joined to their intents.
std::vector<JournalEntry> readJournals(const QStringList &paths);
