/*
 * Prepares each pipe test. Once per run, it points XDG_RUNTIME_DIR at a private owner-only
 * temporary folder and checks that Qt resolves the runtime location there. Before each test, it
 * builds a new server under a fresh name and appends every pipeMessage it emits to received_.
 * startServer() must come before connectedClient(), which dials the current server's name.
 */
#include "PipeFixture.h"

void PipeFixture::initTestCase()
{
    // A runtime dir of the test's own (0700, as the real one), so that no real pipe is touched.
    QVERIFY(runtimeDir_.isValid());
    QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toLocal8Bit());
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), runtimeDir_.path());
}

void PipeFixture::init()
{
    received_.clear();
    server_ = std::make_unique<PipeServer>();
    server_->setPipeName(freshName());
    connect(server_.get(), &PipeServer::pipeMessage, this, [this](const QByteArray &m) { received_.append(m); });
}

void PipeFixture::cleanup()
{
    server_.reset();
}

void PipeFixture::startServer()
{
    server_->setActive(true);
    QVERIFY(server_->isActive());
    QCOMPARE(server_->socketPath(), pathOf(server_->pipeName()));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(server_->socketPath()).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0600u);
}

std::unique_ptr<PipeClient> PipeFixture::connectedClient()
{
    auto client = std::make_unique<PipeClient>();
    client->setPipeName(server_->pipeName());
    // A failed connect only warns; the test then fails at its own write or delivery checks.
    if (!client->connectToPipe(2000))
        qWarning("client could not connect");
    return client;
}
