#include "InstallationIdentity.h"

#include <QDir>
#include <QSettings>
#include <QStringList>
#include <algorithm>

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
    QSettings ini(iniPath(folder), QSettings::IniFormat);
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
    ini.sync();
    if (ini.status() == QSettings::NoError)
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1").arg(iniPath(folder));
    return false;
}
