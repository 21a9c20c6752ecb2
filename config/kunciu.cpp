/*
 * Reads the connection settings from the file beside the executable. FormCreate() warns of
 * exposure, refuses an unreadable file with an explanation, loads it and fills the four values.
 * loaded_ links it to createIfMissing(), which the destructor calls.
 */
#include "kunciu.h"

#include "ConnectionFileAccess.h"
#include "ConnectionFileDenial.h"
#include "VigenereCipher.h"
#include "storage/Windows1252.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Whatever the file's encoding, a value is 8-bit text of the ANSI code page.
QString ansiText(const QString &value)
{
    return windows1252::decode(windows1252::encode(value));
}

QString deciphered(const QString &value)
{
    // The user and password are stored enciphered as 8-bit bytes, so they are deciphered as bytes
    // and only then turned back into text.
    return windows1252::decode(
        VigenereCipher::decipher(windows1252::encode(value), VigenereCipher::connectionKey));
}

} // namespace

TForm1_kunci::TForm1_kunci(const QString &executableDir, QObject *parent)
    : QObject(parent), executableDir_(executableDir)
{
    xml.setFileName(connectionFilePath());
}

TForm1_kunci::~TForm1_kunci()
{
    createIfMissing();
}

QString TForm1_kunci::connectionFilePath() const
{
    return QDir(executableDir_).filePath(QString::fromLatin1(connectionFileName));
}

void TForm1_kunci::FormCreate()
{
    // This is reset first, so if a throw below ends the call, loaded_ stays false and the
    // destructor writes nothing.
    loaded_ = false;
    const QString exposure = connectionFileExposure(connectionFilePath());
    if (!exposure.isEmpty())
        qWarning("connection file: %s", qUtf8Printable(exposure));
    // The system's bare "Permission denied" tells an account of the pharmacy nothing.
    if (const auto denial = connectionFileDenial(connectionFilePath()))
        throw XmlFileError(unreadableConnectionFileMessage(*denial));
    xml.load(connectionFilePath());
    // This is set only after load() returned without throwing.
    loaded_ = true;
    dbhost_ = ansiText(xml.rootValue("dbhost"));
    dbname_ = ansiText(xml.rootValue("dbname"));
    dbuser_ = deciphered(xml.rootValue("dbuser"));
    dbpasswd_ = deciphered(xml.rootValue("dbpasswd"));
}

bool TForm1_kunci::createIfMissing() const
{
    if (!loaded_ || QFileInfo::exists(connectionFilePath()))
        return false;
    return XmlFileStorage().save(connectionFilePath());
}
