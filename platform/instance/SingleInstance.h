#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace instance {

// Keeps one running copy per executable file name (not per path). The first copy holds
// a lock file and listens on a notice socket in the runtime dir; a later copy with the
// same key connects, hands over its notice, and should then exit with code 0. The first
// copy acknowledges the notice at once and announces it (secondRun) afterwards from its
// event loop, so a later copy never waits for whatever the first one shows.
// A lock or socket left by a killed copy does not block the next start.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first copy (it now holds the key). False when another
    // copy runs: that copy has acknowledged the notice, or timeoutMs passed (-1: the hand-over
    // patience) with the notice written to it and left for it to read. Throws
    // std::runtime_error when the lock file cannot be made or opened (a start-up fault, not
    // another copy).
    bool claim(int timeoutMs = -1);
    // How long a later copy waits by default for the first one to take its notice: a first
    // copy whose event loop is busy reads the notice once it comes round.
    static constexpr int handOverPatienceMs = 500;

    // The key the current executable would use: its file name without the folder.
    static QString keyForExecutable();

signals:
    // In the first copy, once per later start, from the event loop after the later copy
    // was answered (queued, so a handler may show a modal box, and a notice that comes while
    // one shows is announced all the same).
    void secondRun();

public:
    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

} // namespace instance
