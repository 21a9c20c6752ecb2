/*
 * Turns the [keamanan] values of the installation file into SecuritySettings: read takes each
 * key's raw text and whether the key is present, and fromValues checks them. A value that fails a
 * check leaves its default in place and adds an Indonesian note; a required encryption switched
 * off by a 0 also adds a warning note, so the relaxation always reaches standard error.
 */
#include "SecuritySettings.h"

#include "InstallationIdentity.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <cmath>

namespace {

const QString section = QStringLiteral("keamanan");
const QString lockKey = QStringLiteral("kunci_menit");
const QString wireKey = QStringLiteral("enkripsi_wajib");

// A value as written: "1,5" (the decimal comma of the desk) reaches QSettings as a list
// split at the comma.
QString rawText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString lockNote(const QString &value, const QString &why)
{
    // The first arg fills %1 and %2 with the text and the reason; the second fills %3 with the
    // default minutes, e.g. "abc bukan angka" then 10.
    return QStringLiteral("tarven-institusi.ini: [keamanan] kunci_menit=%1 %2; layar dikunci setelah %3 menit "
                          "tanpa kegiatan (bawaan).")
        .arg(value, why)
        .arg(SecuritySettings::defaultLockMinutes);
}

} // namespace

SecuritySettings SecuritySettings::fromValues(const QString &lockMinutes, bool lockMinutesSet,
                                              const QString &wireEncryption, bool wireEncryptionSet)
{
    SecuritySettings settings;
    if (lockMinutesSet) {
        const QString text = lockMinutes.trimmed();
        bool number = false;
        // The comma is swapped for a point only in the parsed copy, so "1,5" gives 1.5 minutes
        // while the note still shows the text as written.
        const double minutes = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&number);
        // An empty text is tested first so that it gets its own note rather than "bukan angka".
        if (text.isEmpty())
            settings.notes << lockNote(text, QStringLiteral("kosong"));
        else if (!number || !std::isfinite(minutes))
            settings.notes << lockNote(text, QStringLiteral("bukan angka"));
        else if (minutes < 0)
            settings.notes << lockNote(text, QStringLiteral("negatif"));
        else if (minutes > longestLockMinutes)
            settings.notes << lockNote(text, QStringLiteral("melebihi %1 menit").arg(longestLockMinutes));
        else if (minutes > 0 && minutes < shortestLockMinutes)
            settings.notes << lockNote(text, QStringLiteral("kurang dari satu detik"));
        else
            settings.lockMinutes = minutes;
    }
    if (wireEncryptionSet) {
        const QString text = wireEncryption.trimmed();
        // Only the exact texts 0 and 1 are accepted; 1 leaves the required default unchanged.
        if (text == QLatin1String("0"))
            settings.wireEncryptionRequired = false;
        else if (text != QLatin1String("1"))
            settings.notes << QStringLiteral("tarven-institusi.ini: [keamanan] enkripsi_wajib=%1 bukan 0 atau 1; "
                                             "sambungan ke server database tetap wajib terenkripsi.")
                                  .arg(text);
    }
    // Tested after parsing, so it reports only a 0 read from the file, never a rejected value.
    if (!settings.wireEncryptionRequired)
        settings.notes << QStringLiteral("PERINGATAN: enkripsi_wajib=0 di tarven-institusi.ini: sambungan ke server "
                                         "database tidak wajib terenkripsi; bila server tidak mengenkripsi, kata "
                                         "sandi dan data pasien lewat jaringan tanpa sandi.");
    return settings;
}

SecuritySettings SecuritySettings::read(const QString &folder)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(InstallationIdentity::fileName));
    if (!QFile::exists(path))
        return {};
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(section);
    // contains separates a key set to an empty value from an absent one: absent keeps the default
    // without a note, while empty gives the "kosong" note.
    return fromValues(rawText(ini.value(lockKey)), ini.contains(lockKey), rawText(ini.value(wireKey)),
                      ini.contains(wireKey));
}
