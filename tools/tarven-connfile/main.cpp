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
        throw UsageError(QStringLiteral("missing option --%1").arg(option).toStdString());
    return parser.value(option);
}

// The program reads every value as windows-1252 text, so a value must be made of it.
void checkAnsi(const QString &what, const QString &value)
{
    if (!windows1252::fits(value))
        throw std::runtime_error(
            QStringLiteral("the %1 holds characters outside windows-1252").arg(what).toStdString());
}

void checkStorable(const QString &what, const QString &value)
{
    if (!xmldocument::canHold(value))
        throw std::runtime_error(QStringLiteral("the %1 holds a code the connection file cannot "
                                                "carry (a control character); choose another")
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
    checkStorable(QStringLiteral("enciphered ") + what, enciphered);
    return enciphered;
}

QString password(const QCommandLineParser &parser)
{
    if (parser.isSet("password"))
        throw UsageError("--password is not accepted: a password on the command line shows in ps and "
                         "in the shell history; use --password-stdin or --password-env VAR");
    if (parser.isSet("password-stdin") == parser.isSet("password-env"))
        throw UsageError("give the password with exactly one of --password-stdin or --password-env VAR");
    if (parser.isSet("password-stdin"))
        return passwordFromStandardInput();
    const QString variable = parser.value("password-env");
    if (!qEnvironmentVariableIsSet(variable.toLocal8Bit().constData()))
        throw UsageError(QStringLiteral("the environment variable %1 is not set").arg(variable).toStdString());
    return qEnvironmentVariable(variable.toLocal8Bit().constData());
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
        throw UsageError(QStringLiteral("at most %1 --payment-line options: the statement has room for %1 lines")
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
            QStringLiteral("the folder %1 does not exist; nothing was written").arg(request.outputDir).toStdString());
    request.group = readerGroup(parser.value("group"));
    XmlFileStorage &file = request.connectionFile;
    file.setRootValue("dbhost", plainValue("host", required(parser, "host")));
    file.setRootValue("dbname", plainValue("database name", required(parser, "database")));
    file.setRootValue("dbuser", encipheredValue("user name", required(parser, "user")));
    file.setRootValue("dbpasswd", encipheredValue("password", password(parser)));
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
    QString error;
    if (request.identity && !request.identity->write(request.outputDir, &error))
        throw std::runtime_error(error.toStdString());
    return report;
}

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription("Writes the connection file dodide.xmlx for an installation.");
    parser.addHelpOption();
    parser.addOptions({
        {"host", "Database server host name or address.", "H"},
        {"database", "Database name or path on that server.", "D"},
        {"user", "Database user name (stored enciphered).", "U"},
        {"password-stdin", "Read the database password (stored enciphered) from the first line of "
                           "standard input, e.g. printf '%s\\n' \"$PW\" | tarven-connfile ... --password-stdin; "
                           "an empty or closed input is refused. On a terminal it is asked for twice, "
                           "without echo."},
        {"password-env", "Read the database password (stored enciphered) from the environment "
                         "variable VAR.", "VAR"},
        {"group", "Let group G read the connection file (mode 0640). Run as root without it, the "
                  "file is given to the group tarven when that group exists (the package makes "
                  "it); otherwise only the owner may read it (mode 0600).", "G"},
        {"institution", "Institution name for the identity file.", "NAME"},
        {"address", "Institution address for the identity file.", "ADDR"},
        {"payment-line", "One line of the fee statement's payment instruction (up to three, in "
                         "order); without any the statement uses its own neutral wording.", "TEXT"},
        {"bank-account", "The bank account the neutral payment instruction names, e.g. "
                         "\"BRI 0123-01-000456-50-1 a.n. CV Contoh\".", "TEXT"},
        {"output-dir", "Folder of the executable to write the files into; it must exist.", "DIR"},
    });
    // Refused with an explanation rather than as an unknown option.
    QCommandLineOption oldPassword("password", "Not accepted: see --password-stdin.", "P");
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
