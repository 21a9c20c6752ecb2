#include "zqu111.h"

#include "InstallationIdentity.h"
#include "kunciu.h"
#include "versionInfoUnit.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

TForm111::TForm111(const TForm1_kunci &kunci, const QString &executableDir, QObject *parent)
    : QObject(parent)
    , storageUmum({"pegawai", "log_pemakai", "jenis_jual", "versi"})
    , q0(db1, transaksi3)
    , ibsp00(db1, transaksi3)
    , kunci_(kunci)
    , executableDir_(executableDir)
{
    q0.setSql(QStringLiteral("select * from proses_log_pemakai(:ip_pemakai)"));
    q0.setAutoCommit(true);
    ibsp00.setSql(QStringLiteral("EXECUTE PROCEDURE PROSES_LOGOUT_PEMAKAI (?IP_LOGIN)"));
    ibsp00.setAutoCommit(true);
}

TForm111::~TForm111()
{
    writeSessionStore();
    closeConnection(); // before the statements made on it go
}

QString TForm111::sessionStoreFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

void TForm111::FormCreate()
{
    ApplyConnectionSettings(db1, kunci_);

    identity_ = InstallationIdentity::read(executableDir_);

    storageUmum.setValue(QStringLiteral("versi"), GetVersionText());
    const QString fileName =
        QStringLiteral("tarven-") + storageUmum.text(QStringLiteral("versi")) + ".xml";
    loadSessionStore(QDir(sessionStoreFolder()).filePath(fileName));
}

// A rejected store (also one over the bounds) costs only stored layouts: it is reported, the run goes on with an
// empty document, and the file is replaced at exit.
void TForm111::loadSessionStore(const QString &path)
{
    // The store holds a few values per view: anything far beyond that is not ours, and
    // reading (and writing back) it whole would cost the start and the exit dearly.
    xml.setReadLimits(sessionStoreMaxBytes, sessionStoreMaxDepth);
    try {
        xml.load(path);
    } catch (const XmlFileError &error) {
        if (errorReport_)
            errorReport_(error.message());
    }
}

// Written as the program ends, when no window is left to show a failure in: a disk that
// refused the store is said on standard error (the old store stays as it was).
bool TForm111::writeSessionStore() const
{
    const bool written = xml.save();
    if (!written && !xml.lastSaveError().isEmpty())
        qWarning().noquote() << xml.lastSaveError();
    return written;
}
