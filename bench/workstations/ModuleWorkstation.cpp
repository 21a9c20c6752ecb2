/*
 * Drives the module's own forms and data holders to carry out each workstation operation. The
 * constructor creates the lock form first, then Form111, which is given it, then the report holder
 * and dataMaster; the destructor deletes them in reverse order and nulls each global pointer.
 * Every operation goes through translated, so a database error reaches the caller as a
 * WorkstationError marked as a lock conflict or not. Row writes also go through writeRow, which
 * cancels a half-done edit before rethrowing.
 */
#include "ModuleWorkstation.h"

#include "Instances.h"
#include "SignIn.h"
#include "dmMaster.h"
#include "frxu.h"
#include "kunciu.h"
#include "zqULogin.h"
#include "zqu111.h"

#include "fb/DataSet.h"
#include "fb/Error.h"
#include "fb/Query.h"

#include <memory>

namespace {

// The layer's errors as the mix tells them apart.
template <typename Op>
auto translated(Op &&op)
{
    try {
        // translated returns whatever op returns.
        return op();
    } catch (const fb::Error &e) {
        // Only the LockConflict kind sets the conflict flag; exceptions other than fb::Error pass
        // through unchanged.
        throw WorkstationError(e.kind() == fb::Error::Kind::LockConflict, e.message());
    }
}

// A post or delete that failed leaves the row in its editing state; the view's user would
// cancel it, and so does the workstation, so the dataset stays usable.
template <typename Op>
void writeRow(fb::DataSet &ds, Op &&op)
{
    translated([&] {
        // The inner catch cancels and rethrows, and then the outer translated turns an fb::Error
        // into a WorkstationError.
        try {
            op();
        } catch (...) {
            // Cancels only while the dataset is open and in edit or insert state.
            if (ds.isOpen() && ds.state() != fb::DataSet::State::Browse)
                ds.cancel();
            throw;
        }
        // translated needs a value to return.
        return 0;
    });
}

void locateOrThrow(fb::DataSet &ds, const char *field, const QString &value)
{
    // locate makes the match the current row, and the edit or remove that follows acts on that
    // row.
    if (!ds.isOpen() || !ds.locate(field, value))
        throw WorkstationError(false, QString("%1 %2 is not loaded").arg(field, value));
}

} // namespace

ModuleWorkstation::ModuleWorkstation(const QString &executableDir)
{
    Form1_kunci = new TForm1_kunci(executableDir);
    Form1_kunci->FormCreate();
    Form111 = new TForm111(*Form1_kunci, executableDir);
    Form111->FormCreate();
    Form1_frx = new TForm1_frx;
    dataMaster = new TdataMaster;
}

ModuleWorkstation::~ModuleWorkstation()
{
    delete dataMaster;
    dataMaster = nullptr;
    delete Form1_frx;
    Form1_frx = nullptr;
    delete Form111;
    Form111 = nullptr;
    delete Form1_kunci;
    Form1_kunci = nullptr;
}

bool ModuleWorkstation::signIn(const QString &user, const QString &password)
{
    return translated([&] {
        // The dialog and its connection are destroyed when the lambda ends, also when it throws.
        auto dialog = std::make_unique<TFormLogin>(); // one per attempt, its connection with it
        fb::Query &q = *dialog->qLogin;
        q.setParam("nama", user);
        q.setParam("passwd", password);
        q.execute();
        // An unknown user or wrong password returns false rather than throwing.
        if (q.rowCount() == 0)
            return false;
        // The name stored is the one the query returned, not the name that was typed.
        Form111->storageUmum.setValue("pegawai", q.fieldText("NAMA"));
        attributeChangesTo(q.fieldText("NAMA"));
        return true;
    });
}

QString ModuleWorkstation::startSession(const QString &user)
{
    return translated([&] {
        Form111->q0.setParam("ip_pemakai", user);
        Form111->q0.execute();
        const QString code = Form111->q0.fieldText("LOG_KODE");
        // db1 is closed only after the code has been read from the statement.
        Form111->db1.close();
        return code;
    });
}

void ModuleWorkstation::endSession(const QString &code)
{
    translated([&] {
        Form111->ibsp00.setParam("IP_LOGIN", code);
        Form111->ibsp00.execute();
        Form111->db1.close();
        return 0;
    });
}

int ModuleWorkstation::reloadDoctors()
{
    return translated([&] {
        dataMaster->db1.close();
        dataMaster->qDokter->open();
        return dataMaster->qDokter->rowCount();
    });
}

void ModuleWorkstation::editDoctor(const QString &nama, const QString &jabatan)
{
    fb::DataSet &ds = *dataMaster->qDokter;
    locateOrThrow(ds, "NAMA", nama);
    writeRow(ds, [&] {
        ds.edit();
        ds.setFieldValue("JABATAN", jabatan);
        ds.post();
    });
}

int ModuleWorkstation::reloadUnits()
{
    return translated([&] {
        dataMaster->db1.close();
        dataMaster->qMasterPoli->open();
        return dataMaster->qMasterPoli->rowCount();
    });
}

void ModuleWorkstation::insertUnit(const QString &poli)
{
    fb::DataSet &ds = *dataMaster->qMasterPoli;
    // An insert needs no located row, only the open dataset.
    if (!ds.isOpen())
        throw WorkstationError(false, "clinic units are not loaded");
    writeRow(ds, [&] {
        ds.insert();
        ds.setFieldValue("POLI", poli);
        ds.post();
    });
}

void ModuleWorkstation::deleteUnit(const QString &poli)
{
    fb::DataSet &ds = *dataMaster->qMasterPoli;
    locateOrThrow(ds, "POLI", poli);
    writeRow(ds, [&] { ds.remove(); });
}

int ModuleWorkstation::reloadFees(int year, int month)
{
    return translated([&] {
        // The name and address are fixed; only the year and month vary between calls.
        Form1_frx->openPeriod({"Apotek", "Jl. Uji", year, month});
        return Form1_frx->qfeerawat->rowCount();
    });
}
