#pragma once

#include <QString>
#include <stdexcept>

// One workstation's view of the database: the operations a user's day is made of. Two
// implementations run the same mix: the module's own data holders, and plain client-library
// calls as the baseline.
class Workstation {
public:
    virtual ~Workstation() = default;

    // True when the credentials matched a user.
    virtual bool signIn(const QString &user, const QString &password) = 0;
    // Records the session's start; returns its session code.
    virtual QString startSession(const QString &user) = 0;
    virtual void endSession(const QString &code) = 0;
    // Reloads over a fresh connection; returns the rows read.
    virtual int reloadDoctors() = 0;
    // Writes a new position for one doctor and reads the row back; needs the doctors loaded.
    virtual void editDoctor(const QString &nama, const QString &jabatan) = 0;
    virtual int reloadUnits() = 0;
    virtual void insertUnit(const QString &poli) = 0;
    virtual void deleteUnit(const QString &poli) = 0;
    virtual int reloadFees(int year, int month) = 0;
};

// What a workstation operation reports on failure: a lock or update conflict under nowait
// (nothing was applied) or anything else (the write may or may not have been committed).
class WorkstationError : public std::runtime_error {
public:
    WorkstationError(bool conflict, const QString &message)
        : std::runtime_error(message.toStdString()), conflict_(conflict)
    {
    }
    bool conflict() const { return conflict_; }

private:
    bool conflict_;
};
