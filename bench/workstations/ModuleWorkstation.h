#pragma once

#include "Workstation.h"

#include <QString>

// A workstation built from the module's own data holders, used as the views use them:
// a sign-in dialog with its own connection per attempt, the session-log statements of
// Form111, dataMaster's doctors and clinic-units datasets (each reload closes db1 first),
// the report holder's fee datasets. The program's single instances it needs are made from
// the connection file in executableDir and gone with the object.
class ModuleWorkstation : public Workstation {
public:
    explicit ModuleWorkstation(const QString &executableDir);
    ~ModuleWorkstation() override;

    bool signIn(const QString &user, const QString &password) override;
    QString startSession(const QString &user) override;
    void endSession(const QString &code) override;
    int reloadDoctors() override;
    void editDoctor(const QString &nama, const QString &jabatan) override;
    int reloadUnits() override;
    void insertUnit(const QString &poli) override;
    void deleteUnit(const QString &poli) override;
    int reloadFees(int year, int month) override;
};
