#include "InstallationIdentity.h"

#include "files/SafeFileWriter.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QStringList>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString group = QStringLiteral("institusi");
const QString nameKey = QStringLiteral("nama");
const QString addressKey = QStringLiteral("alamat");
const QString paymentGroup = QStringLiteral("pembayaran");
const QString bankAccountKey = QStringLiteral("rekening");

QString paymentLineKey(int line) { return QStringLiteral("baris%1").arg(line + 1); }

QString iniPath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(InstallationIdentity::fileName));
}

// An address edited by hand as  alamat=Jl. Merdeka 1, Bandung  reaches QSettings as a list
// split at the commas; it is one text all the same.
QString textOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// A regular file (not a link) of the account that writes: the only kind whose contents are
// carried over into the new file.
bool isPlainFileOfOurs(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
           && info.st_uid == ::geteuid();
}

} // namespace

InstallationIdentity InstallationIdentity::read(const QString &folder)
{
    const QString path = iniPath(folder);
    if (!QFile::exists(path))
        return {};
    QSettings ini(path, QSettings::IniFormat);
    InstallationIdentity identity;
    ini.beginGroup(group);
    identity.name = textOf(ini.value(nameKey));
    identity.address = textOf(ini.value(addressKey));
    ini.endGroup();
    ini.beginGroup(paymentGroup);
    for (int line = 0; line < paymentLineCount; ++line) {
        if (ini.contains(paymentLineKey(line)))
            identity.paymentLines << textOf(ini.value(paymentLineKey(line)));
    }
    identity.bankAccount = textOf(ini.value(bankAccountKey));
    return identity;
}

bool InstallationIdentity::write(const QString &folder, QString *error) const
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // QSettings would write its file through a symbolic link planted at the name (and over
    // another account's file): the text is made in a private folder instead, starting from
    // the sections already there when the file is a plain one of ours (the administrator's
    // [keamanan] survives), and the safe writer puts it in place.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("Folder sementara untuk %1 tidak dapat dibuat.").arg(iniPath(folder)));
    const QString draft = scratch.filePath(QString::fromLatin1(fileName));
    const QString target = iniPath(folder);
    if (isPlainFileOfOurs(target) && !QFile::copy(target, draft))
        return fail(QStringLiteral("%1 tidak dapat dibaca; tidak ada yang ditulis.").arg(target));
    // A file that is no INI text (QSettings cannot read it) has no sections to keep.
    if (QFile::exists(draft)) {
        QSettings carried(draft, QSettings::IniFormat);
        carried.allKeys(); // the file is read on first use
        if (carried.status() != QSettings::NoError)
            QFile::remove(draft);
    }
    {
        QSettings ini(draft, QSettings::IniFormat);
        fill(ini);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return fail(QStringLiteral("Isi %1 tidak dapat disusun; tidak ada yang ditulis.").arg(target));
    }
    QFile made(draft);
    if (!made.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Isi %1 tidak dapat disusun; tidak ada yang ditulis.").arg(target));
    try {
        // Read by every account that runs the program, changed by the installer only.
        files::SafeFileWriter(target).withMode(0644).write(made.readAll());
    } catch (const files::SafeWriteError &e) {
        return fail(e.message());
    }
    return true;
}

void InstallationIdentity::fill(QSettings &ini) const
{
    ini.beginGroup(group);
    ini.setValue(nameKey, name);
    ini.setValue(addressKey, address);
    ini.endGroup();
    // The file states the installation as last told: payment lines not given now do not
    // survive from an earlier run of the installer.
    ini.remove(paymentGroup);
    ini.beginGroup(paymentGroup);
    for (int line = 0; line < std::min(int(paymentLines.size()), paymentLineCount); ++line)
        ini.setValue(paymentLineKey(line), paymentLines.at(line));
    if (!bankAccount.isEmpty())
        ini.setValue(bankAccountKey, bankAccount);
    ini.endGroup();
}
