#pragma once

#include "PlainConnection.h"
#include "Workstation.h"

// The baseline: the same operations through plain client-library calls, attaching where the
// module attaches (one connection per sign-in attempt, the session log's connection closed
// after each statement, a fresh connection for each reload) so the two differ only in
// the layers between the operation and the client library.
class PlainWorkstation : public Workstation {
public:
    PlainWorkstation(const QByteArray &database, const QByteArray &user, const QByteArray &password);

    bool signIn(const QString &user, const QString &password) override;
    QString startSession(const QString &user) override;
    void endSession(const QString &code) override;
    int reloadDoctors() override;
    void editDoctor(const QString &nama, const QString &jabatan) override;
    int reloadUnits() override;
    void insertUnit(const QString &poli) override;
    void deleteUnit(const QString &poli) override;
    int reloadFees(int year, int month) override;

private:
    QByteArray database_, user_, password_;
    PlainConnection log_;    // the session log's connection
    PlainConnection master_; // the master tables' connection
    PlainConnection report_; // the fee figures' connection
};
