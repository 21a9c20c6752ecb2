/*
 * Each case gets a numbered folder under one temporary root. The connection settings object and
 * the data holder come back with their FormCreate already run. The installer's tool runs as a
 * child process fed on standard input. initTestCase has to run first, because it points the
 * session store into the root.
 */
#include "ConfigTestSupport.h"

using namespace configtest;


void ConfigTestBase::initTestCase()
{
    QVERIFY(root_.isValid());
    // The session store's folder: kept inside this test's own directory.
    qputenv("XDG_DATA_HOME", root_.filePath("data").toLocal8Bit());
}

QString ConfigTestBase::freshFolder()
{
    const QString folder = root_.filePath(QStringLiteral("case%1").arg(++folders_));
    QDir().mkpath(folder);
    return folder;
}

std::unique_ptr<TForm1_kunci> ConfigTestBase::readConnectionFile(const QString &folder)
{
    auto kunci = std::make_unique<TForm1_kunci>(folder);
    kunci->FormCreate();
    return kunci;
}

std::unique_ptr<TForm111> ConfigTestBase::createForm111(const TForm1_kunci &kunci,
                                                    const QString &folder)
{
    auto form = std::make_unique<TForm111>(kunci, folder);
    form->FormCreate();
    return form;
}

int ConfigTestBase::runTool(const QStringList &arguments, QByteArray *errors, const QByteArray &input)
{
    QProcess tool;
    tool.start(QStringLiteral(TARVEN_CONNFILE), arguments);
    tool.write(input);
    tool.closeWriteChannel();
    // A tool that hangs past thirty seconds reads as -1, the same as one that crashes.
    if (!tool.waitForFinished(30000))
        return -1;
    if (errors)
        *errors = tool.readAllStandardError();
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}
