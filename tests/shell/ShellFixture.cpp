/*
 * Builds a test shell. It makes a fresh test database, writes a connection file with the
 * installer's tool into a temporary executable folder, points the runtime and data folders at
 * temporary folders of their own, and then makes the program's instances from that folder.
 * ModalRobot answers the dialogs the shell opens, polling on a timer. The constructor order
 * matters: the environment and the connection file are set up before Program is made.
 */
#include "ShellFixture.h"

#include "zqULogin.h"
#include "zqu.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <stdexcept>

namespace {

// A connection file without one of its values, as an installer may leave it.
void removeElement(const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the connection file cannot be read");
    QString text = QString::fromLatin1(file.readAll()); // byte for byte: the file is 8-bit ANSI
    file.close();
    // Removes every <name>...</name> whose content holds no '<'. For example,
    // <dbpasswd>abc</dbpasswd> goes entirely.
    text.remove(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(name)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toLatin1()) < 0)
        throw std::runtime_error("the connection file cannot be written");
}

} // namespace

void writeConnectionFile(const QString &dir, const QString &databasePath, const ConnectionFileValues &values)
{
    // With no password given, the test user's is used. An explicitly empty one means the file gets
    // no dbpasswd element.
    const QString password = values.password.value_or(TestDatabase::password());
    QProcess p;
    p.start(TARVEN_CONNFILE_BINARY,
            {"--host", values.host.isEmpty() ? TestDatabase::host() : values.host, "--database", databasePath,
             "--user", TestDatabase::user(), "--password-stdin", "--institution", "Apotek Uji", "--address",
             "Jl. Uji No. 2", "--output-dir", dir});
    // The password goes to the tool through stdin. An empty one is replaced by "x" so the tool
    // still receives a value, and that element is removed afterwards.
    p.write((password.isEmpty() ? QStringLiteral("x") : password).toUtf8() + "\n");
    p.closeWriteChannel();
    // Throws if the tool takes longer than 20000 ms or exits with a non-zero code, giving its
    // error output.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        throw std::runtime_error("tarven-connfile failed: " + p.readAllStandardError().toStdString());
    if (password.isEmpty())
        removeElement(dir + "/dodide.xmlx", "dbpasswd");
}

ShellFixture::ShellFixture(const QStringList &extraSql, const ConnectionFileValues &file)
    : db(extraSql)
{
    // Points XDG_RUNTIME_DIR and XDG_DATA_HOME at this fixture's temporary folders.
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataDir.path().toLocal8Bit());
    writeConnectionFile(exeDir.path(), db.path(), file);
    program = std::make_unique<Program>(exeDir.path());
    program->createAll();
}

// The instances go, in reverse order, before the test database is dropped.
ShellFixture::~ShellFixture() { program.reset(); }

ModalRobot::ModalRobot(const Attempts &credentials)
    : credentials_(credentials)
{
    connect(&timer_, &QTimer::timeout, this, &ModalRobot::tick);
    // Checks for a modal dialog every 30 ms.
    timer_.start(30);
}

void ModalRobot::tick()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *login = qobject_cast<TFormLogin *>(modal)) {
        ++signInDialogs;
        // When no credentials are left, the sign-in is cancelled.
        if (credentials_.isEmpty()) {
            login->BitBtn2->click();
            return;
        }
        // Attempts are used in the order given, one for each sign-in dialog.
        const auto [user, password] = credentials_.takeFirst();
        login->Edit1->setText(user);
        login->Edit2->setText(password);
        login->BitBtn1->click();
    } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        messages << box->windowTitle() + ": " + box->text();
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        // Records the format of the box's text label, falling back to the box's own format if that
        // label is not found.
        messageFormats << (label ? label->textFormat() : box->textFormat());
        box->accept();
    }
}
