#pragma once

// What the connection-file and session-store tests share: the cipher's test values, a
// connection file body, and a base test object with a private folder per case and the
// installer's tool run with its standard input.

#include "DataHolder.h"
#include "InstallationIdentity.h"
#include "VigenereCipher.h"
#include "kunciu.h"
#include "versionInfoUnit.h"
#include "zqu111.h"
#include "storage/FormStorage.h"
#include "storage/Windows1252.h"
#include "TestFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace configtest {

inline const QByteArray key = VigenereCipher::connectionKey;

// What the installer stores for a plain value: its enciphered codes as windows-1252 text.
inline QString enciphered(const QString &plain)
{
    return windows1252::decode(VigenereCipher::encipher(windows1252::encode(plain), key));
}

// A connection file body with user "TARVEN" and password "tarven3", whose enciphered
// codes include 0x84, 0x8A and 0x8F: bytes that only survive the right decoding.
inline QString connectionXml(const QString &declaration, const QString &root = "Configuration",
                      const QStringList &names = {"dbhost", "dbname", "dbuser", "dbpasswd"})
{
    return declaration + "<" + root + ">\n"
         + "  <" + names[0] + ">srv1</" + names[0] + ">\n"
         + "  <" + names[1] + ">/data/db.fdb</" + names[1] + ">\n"
         + "  <" + names[2] + ">" + enciphered("TARVEN") + "</" + names[2] + ">\n"
         + "  <" + names[3] + ">" + enciphered("tarven3") + "</" + names[3] + ">\n"
         + "</" + root + ">\n";
}

inline QByteArray utf16WithMark(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace configtest

class ConfigTestBase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

protected:
    QString freshFolder();
    std::unique_ptr<TForm1_kunci> readConnectionFile(const QString &folder);
    std::unique_ptr<TForm111> createForm111(const TForm1_kunci &kunci, const QString &folder);
    // Runs the installer's tool with input on its standard input (the password, given with
    // --password-stdin).
    int runTool(const QStringList &arguments, QByteArray *errors = nullptr, const QByteArray &input = "p\n");
    // The session store's folder of this test object.
    QString dataFolder() const { return root_.filePath("data"); }

private:
    QTemporaryDir root_;
    int folders_ = 0;
};
