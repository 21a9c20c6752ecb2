#include "LockAccount.h"

#include "SignIn.h"
#include "zqULogin.h"

#include "Instances.h"
#include "zqu111.h"

#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Query.h"
#include "guard/Guard.h"
#include "storage/Windows1252.h"

#include <ibase.h> // ISC_STATUS, which iberror.h needs
#include <iberror.h>

namespace {

// The lock's statements run on the session's own connection without the "Database login"
// prompt: the credentials worked at sign-in, and a prompt would show above the lock.
class NoPrompt : public fb::LoginPrompt {
public:
    bool askLogin(fb::ConnectionParams &) override { return false; }
};

// Runs body on Form111's connection and closes it afterwards (no attachment is held while
// the screen is locked, as none is held between the session's own log entries).
template <typename Body>
void onSessionConnection(Body &&body)
{
    NoPrompt noPrompt;
    Form111->db1.setLoginPrompt(&noPrompt);
    struct Restore {
        ~Restore()
        {
            Form111->db1.setLoginPrompt(nullptr);
            try {
                Form111->db1.close();
            } catch (...) {
                // a connection the server dropped is closed all the same
            }
        }
    } restore;
    body();
}

bool lacksProcedure(const fb::Error &e) { return e.hasCode(isc_dsql_procedure_err); }

} // namespace

LockScreen::Check checkLockPassword(const QString &userName, const QString &password)
{
    // As at sign-in: a character windows-1252 cannot hold would reach the server as the same
    // substitution byte as any other, and match passwords it is not.
    if (!windows1252::fits(password))
        return {LockScreen::Outcome::Wrong, passwordOutsideCodePageMessage()};
    try {
        bool right = false;
        onSessionConnection([&] {
            fb::Query q(Form111->db1, Form111->transaksi1);
            q.setSql(QString::fromLatin1(TFormLogin::credentialsSql));
            q.setParam("nama", userName);
            q.setParam("passwd", password);
            q.execute();
            right = q.rowCount() > 0;
            q.close();
        });
        return {right ? LockScreen::Outcome::Right : LockScreen::Outcome::Wrong, {}};
    } catch (const fb::Error &e) {
        // Longer than its column: matches no stored password, a wrong attempt.
        if (e.sqlState() == QLatin1String("22001"))
            return {LockScreen::Outcome::Wrong, {}};
        return {LockScreen::Outcome::NotChecked,
                QStringLiteral("Kata sandi belum dapat diperiksa karena server database tidak menjawab; layar "
                               "tetap terkunci. Coba lagi sebentar lagi.\n%1")
                    .arg(guard::messageOf(e))};
    }
}

void recordLockEvent(const QString &action, const QString &userName)
{
    static bool missingSaid = false;
    try {
        onSessionConnection([&] {
            fb::Query q(Form111->db1, Form111->transaksi3);
            q.setSql(QStringLiteral("execute procedure jejak_peristiwa(:aksi, :pemakai)"));
            q.setAutoCommit(true);
            q.setParam("aksi", action);
            q.setParam("pemakai", userName);
            q.execute();
        });
    } catch (const fb::Error &e) {
        if (!lacksProcedure(e)) {
            qWarning("screen lock: %s not noted in the change trail: %s", qUtf8Printable(action),
                     qUtf8Printable(e.message()));
        } else if (!missingSaid) {
            missingSaid = true;
            qWarning("screen lock: the database has no procedure jejak_peristiwa; locks are not noted in the "
                     "change trail");
        }
    }
}
