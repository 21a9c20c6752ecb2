// tarven-connfile --host H --database D --user U (--password-stdin | --password-env VAR)
//                 [--group G] [--institution NAME --address ADDR
//                  [--payment-line TEXT]... [--bank-account TEXT]] --output-dir DIR
// Writes DIR/dodide.xmlx with the user name and password enciphered, readable by its owner
// only, or also by group G (run as root without --group: the group tarven when it exists),
// and, when an institution is given, DIR/tarven-institusi.ini with the fee statement's
// payment instruction.
// The password never travels on the command line, where ps and shell history show it.

#include "FileAccess.h"
#include "InstallationIdentity.h"
#include "PasswordInput.h"
#include "SecretFile.h"
#include "VigenereCipher.h"
#include "kunciu.h"
#include "storage/Windows1252.h"
#include "storage/XmlFileStorage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <optional>
#include <stdexcept>

namespace {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString required(const QCommandLineParser &parser, const QString &option)
{
    if (!parser.isSet(option))
        throw UsageError(QStringLiteral("opsi --%1 belum diberikan").arg(option).toStdString());
    return parser.value(option);
}

// The program reads every value as windows-1252 text, so a value must be made of it.
void checkAnsi(const QString &what, const QString &value)
{
    if (!windows1252::fits(value))
        throw std::runtime_error(
            QStringLiteral("%1 memuat huruf di luar windows-1252").arg(what).toStdString());
}

void checkStorable(const QString &what, const QString &value)
{
    if (!xmldocument::canHold(value))
        throw std::runtime_error(QStringLiteral("%1 memuat kode yang tidak dapat dibawa berkas "
                                                "sambungan (karakter kendali); pilih yang lain")
                                     .arg(what)
                                     .toStdString());
}

QString plainValue(const QString &what, const QString &value)
{
    checkAnsi(what, value);
    checkStorable(what, value);
    return value;
}

// Every 8-bit code of the enciphered value becomes the windows-1252 character of that
// code; the file's writer turns into a character reference whatever it cannot hold as is.
QString encipheredValue(const QString &what, const QString &value)
{
    checkAnsi(what, value);
    const QString enciphered = windows1252::decode(
        VigenereCipher::encipher(windows1252::encode(value), VigenereCipher::connectionKey));
    checkStorable(what + QStringLiteral(" tersandi"), enciphered);
    return enciphered;
}

QString password(const QCommandLineParser &parser)
{
    if (parser.isSet("password"))
        throw UsageError("--password tidak diterima: kata sandi di baris perintah terlihat di ps dan di "
                         "riwayat shell; pakai --password-stdin atau --password-env VAR");
    if (parser.isSet("password-stdin") == parser.isSet("password-env"))
        throw UsageError("berikan kata sandi dengan tepat satu dari --password-stdin atau --password-env VAR");
    if (parser.isSet("password-stdin"))
        return passwordFromStandardInput();
    const QString variable = parser.value("password-env");
    if (!qEnvironmentVariableIsSet(variable.toLocal8Bit().constData()))
        throw UsageError(QStringLiteral("variabel lingkungan %1 tidak ada").arg(variable).toStdString());
    const QString value = qEnvironmentVariable(variable.toLocal8Bit().constData());
    checkPasswordLength(value);
    return value;
}

// Everything the files will hold, checked in full before the first byte is written.
struct Request {
    QString outputDir;
    QString group;
    XmlFileStorage connectionFile;
    std::optional<InstallationIdentity> identity;
};

InstallationIdentity identityFrom(const QCommandLineParser &parser)
{
    InstallationIdentity identity{required(parser, "institution"), required(parser, "address"),
                                  parser.values("payment-line"), parser.value("bank-account")};
    if (identity.paymentLines.size() > InstallationIdentity::paymentLineCount)
        throw UsageError(QStringLiteral("paling banyak %1 opsi --payment-line: surat tagihan memuat %1 baris")
                             .arg(InstallationIdentity::paymentLineCount)
                             .toStdString());
    return identity;
}

Request requestFrom(const QCommandLineParser &parser)
{
    Request request;
    request.outputDir = required(parser, "output-dir");
    // Checked before the password is asked for. A folder is not made here: a mistyped one
    // would hold a file the program never reads.
    if (!QFileInfo(request.outputDir).isDir())
        throw std::runtime_error(
            QStringLiteral("folder %1 tidak ada; tidak ada yang ditulis").arg(request.outputDir).toStdString());
    request.group = readerGroup(parser.value("group"));
    XmlFileStorage &file = request.connectionFile;
    file.setRootValue("dbhost", plainValue("nama server", required(parser, "host")));
    file.setRootValue("dbname", plainValue("nama database", required(parser, "database")));
    file.setRootValue("dbuser", encipheredValue("nama pemakai database", required(parser, "user")));
    file.setRootValue("dbpasswd", encipheredValue("kata sandi", password(parser)));
    if (parser.isSet("institution") || parser.isSet("address") || parser.isSet("payment-line")
        || parser.isSet("bank-account"))
        request.identity = identityFrom(parser);
    return request;
}

// Returns what the installer is told once the files are written.
QStringList write(const Request &request)
{
    const QString path = QDir(request.outputDir)
                             .filePath(QString::fromLatin1(TForm1_kunci::connectionFileName));
    QStringList report = notesOnReplacing(path);
    writeSecretFile(path, xmldocument::serialize(request.connectionFile.document()), request.group);
    report += accessReport(path, request.group);
    if (request.identity) {
        // Written as the connection file is: a link or another account's file at the name is
        // replaced, never written through, and said so.
        const QString identityPath =
            QDir(request.outputDir).filePath(QString::fromLatin1(InstallationIdentity::fileName));
        report += notesOnReplacing(identityPath);
        QString error;
        if (!request.identity->write(request.outputDir, &error))
            throw std::runtime_error(error.toStdString());
    }
    return report;
}

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription("Menulis berkas sambungan dodide.xmlx (dan berkas identitas institusi) "
                                     "untuk sebuah instalasi.");
    parser.addHelpOption();
    parser.addOptions({
        {"host", "Nama atau alamat server database.", "H"},
        {"database", "Nama atau path database di server itu.", "D"},
        {"user", "Nama pemakai database (disimpan tersandi).", "U"},
        {"password-stdin", "Baca kata sandi database (disimpan tersandi) dari baris pertama masukan "
                           "standar, mis. printf '%s\\n' \"$PW\" | tarven-connfile ... --password-stdin; "
                           "masukan kosong atau tertutup ditolak, begitu pula baris lebih dari 4096 byte. "
                           "Di terminal ditanyakan dua kali, tanpa gema."},
        {"password-env", "Baca kata sandi database (disimpan tersandi) dari variabel lingkungan VAR.", "VAR"},
        {"group", "Grup G boleh membaca berkas sambungan (mode 0640). Dijalankan sebagai root tanpa opsi "
                  "ini, berkas diberikan kepada grup tarven bila grup itu ada (paket membuatnya); "
                  "selain itu hanya pemiliknya yang boleh membaca (mode 0600).", "G"},
        {"institution", "Nama institusi untuk berkas identitas.", "NAMA"},
        {"address", "Alamat institusi untuk berkas identitas.", "ALAMAT"},
        {"payment-line", "Satu baris petunjuk pembayaran di surat tagihan (paling banyak tiga, "
                         "berurutan); tanpa itu surat tagihan memakai kalimatnya sendiri.", "TEKS"},
        {"bank-account", "Rekening yang disebut kalimat pembayaran bawaan, mis. "
                         "\"BRI 0123-01-000456-50-1 a.n. CV Contoh\".", "TEKS"},
        {"output-dir", "Folder program tempat berkas-berkas ditulis; harus sudah ada.", "DIR"},
    });
    // Refused with an explanation rather than as an unknown option.
    QCommandLineOption oldPassword("password", "Tidak diterima: lihat --password-stdin.", "P");
    oldPassword.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(oldPassword);
}

} // namespace

int main(int argc, char *argv[])
{
    guardClosedStandardInput();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);
    QTextStream err(stderr);
    try {
        const QStringList report = write(requestFrom(parser));
        QTextStream out(stdout);
        for (const QString &line : report)
            out << line << "\n";
    } catch (const UsageError &error) {
        err << "tarven-connfile: " << error.what() << "\n" << parser.helpText();
        return 2;
    } catch (const std::exception &error) {
        err << "tarven-connfile: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
