#include "SignIn.h"

#include "zqULogin.h"
#include "zqu.h"

#include "Instances.h"
#include "zqu111.h"

#include "fb/Error.h"
#include "fb/Query.h"
#include "fb/SessionContext.h"
#include "fb/Transaction.h"
#include "guard/Guard.h"
#include "storage/Windows1252.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QSysInfo>
#include <memory>

namespace {

const int MaxAttempts = 3;

void showWrongCredentials()
{
    QMessageBox box(QMessageBox::Critical, "Salah", "User ID atau Password Salah", QMessageBox::Ok);
    box.exec();
}

void showPasswordNotStorable()
{
    guard::showPlainTextBox(QMessageBox::Critical, "Salah", passwordOutsideCodePageMessage());
}

// Runs the dialog's query; true when a row matched, with its values taken over.
bool checkCredentials(TFormLogin &dialog, TForm1_zq &mainWindow)
{
    fb::Query &q = *dialog.qLogin;
    q.close();
    q.setParam("nama", dialog.Edit1->text());
    q.setParam("passwd", dialog.Edit2->text());
    try {
        q.execute();
    } catch (const fb::Error &e) {
        // A user id or password longer than its column (string right truncation) can match
        // no stored row: a wrong attempt, not a failure of the database.
        if (e.sqlState() == QLatin1String("22001"))
            return false;
        throw;
    }
    if (q.rowCount() == 0)
        return false;
    Form111->storageUmum.setValue("pegawai", q.fieldText("NAMA"));
    // A null privilege reads as 0.
    mainWindow.masterPrivilege = q.fieldValue("MASTER").toInt();
    mainWindow.settingPrivilege = q.fieldValue("SETTING").toInt();
    attributeChangesTo(q.fieldText("NAMA"));
    return true;
}

// A failed attempt goes into the change trail with the user id tried, the time and the
// workstation. Recording never holds up the next attempt: a database whose trail lacks the
// procedure, or a write that fails, is only noted in the log.
void recordFailedSignIn(TFormLogin &dialog)
{
    try {
        fb::setSessionContext({{QStringLiteral("TARVEN_WORKSTATION"), QSysInfo::machineHostName()}});
        fb::Transaction transaction(
            dialog.db1, fb::TransactionParams::fromKeywords({"write", "nowait", "rec_version", "read_committed"}));
        fb::Query record(dialog.db1, transaction);
        record.setSql(QStringLiteral("execute procedure jejak_peristiwa('GAGAL', :pemakai)"));
        record.setParam("pemakai", dialog.Edit1->text());
        record.execute();
        transaction.commit();
    } catch (const std::exception &e) {
        qWarning("failed sign-in not recorded in the change trail: %s", e.what());
    }
}

} // namespace

QString passwordOutsideCodePageMessage()
{
    return QStringLiteral("Password memuat huruf yang tidak dapat disimpan database (di luar windows-1252). "
                          "Gunakan huruf Latin, angka dan tanda baca saja.");
}

void attributeChangesTo(const QString &userName)
{
    fb::setSessionContext({{QStringLiteral("TARVEN_PEMAKAI"), userName},
                           {QStringLiteral("TARVEN_WORKSTATION"), QSysInfo::machineHostName()}});
}

bool signIn(TForm1_zq &mainWindow)
{
    for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
        auto dialog = std::make_unique<TFormLogin>();
        if (dialog->exec() != QDialog::Accepted)
            return false;
        // The database holds only windows-1252 text: any other character would be sent as
        // the same substitution byte, and every such password would match every other.
        // Refused before the query, it counts as a failed attempt.
        if (!windows1252::fits(dialog->Edit2->text())) {
            recordFailedSignIn(*dialog);
            showPasswordNotStorable();
            continue;
        }
        if (checkCredentials(*dialog, mainWindow)) {
            // The session-start log follows at once on the same database: it runs on this
            // attachment instead of making one of its own.
            Form111->db1.takeAttachmentFrom(dialog->db1);
            return true;
        }
        recordFailedSignIn(*dialog);
        showWrongCredentials();
    }
    return false;
}
