#include "Program.h"

#include "About.h"
#include "CommandTable.h"
#include "dmlaporan.h"
#include "dmMaster.h"
#include "dokteru.h"
#include "feerawatu.h"
#include "frxu.h"
#include "Instances.h"
#include "jejakperubahanu.h"
#include "kunciu.h"
#include "masterPoliu.h"
#include "masterpuskesmasu.h"
#include "pegawaiu.h"
#include "pembuka.h"
#include "riwayatsesiu.h"
#include "SecuritySettings.h"
#include "ubahpasswdu.h"
#include "zqu.h"
#include "zqu111.h"

#include "fb/Attach.h"
#include "guard/Guard.h"
#include "guard/SignalRoute.h"

#include <QApplication>

#include <cstdio>

Program::Program(const QString &executableDir)
    : executableDir_(executableDir)
{
}

Program::~Program() { destroyAll(); }

void Program::createAll()
{
    // Before the first attachment (the sign-in attaches while its dialog shows).
    const SecuritySettings security = SecuritySettings::read(executableDir_);
    for (const QString &note : security.notes)
        std::fprintf(stderr, "%s\n", qUtf8Printable(note)); // at every start, for the administrator
    fb::setWireEncryptionRequired(security.wireEncryptionRequired);
    Form1_zq = new TForm1_zq;
    Form1_zq->setIdleLockMinutes(security.lockMinutes);
    Form1_kunci = new TForm1_kunci(executableDir_);
    Form1_kunci->FormCreate();
    Form111 = new TForm111(*Form1_kunci, executableDir_);
    // A session store the XML reader rejects is reported once; start-up goes on and the
    // file is replaced at exit.
    Form111->setErrorReport([](const QString &message) { guard::showStandardError(message); });
    guard::guarded([] { Form111->FormCreate(); });
    Form1_ubahPasswd = new TForm1_ubahPasswd;
    AboutBox = new TAboutBox;
    Form1_frx = new TForm1_frx;
    dataMaster = new TdataMaster;
    dataLaporan = new TdataLaporan;
    registerViews();
}

void Program::registerViews()
{
    Form1_zq->setViewFactory(0, [](QWidget *owner) { return new TForm1_pembuka(owner); });
    Form1_zq->setViewFactory(1, [](QWidget *owner) { return new TForm1_feeRawat(owner); });
    Form1_zq->setViewFactory(2, [](QWidget *owner) { return new TForm1_pegawai(owner); });
    Form1_zq->setViewFactory(3, [](QWidget *owner) { return new TForm1_masterPuskesmas(owner); });
    Form1_zq->setViewFactory(4, [](QWidget *owner) { return new TForm1_dokter(owner); });
    Form1_zq->setViewFactory(5, [](QWidget *owner) { return new TForm1_masterPoli(owner); });
    Form1_zq->setViewFactory(RiwayatSesiCommand, [](QWidget *owner) { return new TForm1_riwayatSesi(owner); });
    Form1_zq->setViewFactory(JejakPerubahanCommand, [](QWidget *owner) { return new TForm1_jejakPerubahan(owner); });
}

int Program::run(instance::SingleInstance &singleInstance, guard::SignalRoute &signalRoute)
{
    Form1_zq->setSingleInstance(&singleInstance);
    // A signal during the start-up steps ends the program before anyone is asked to sign in.
    if (signalRoute.endRequested())
        return 0;
    QObject::connect(&signalRoute, &guard::SignalRoute::signalReceived, Form1_zq, [] { Form1_zq->endInOrder(); });
    if (!Form1_zq->FormShow())
        return Form1_zq->exitCode();
    // Sign-in attached to the database, and the client library took the signals for its
    // own handlers on its first attachment: take them back.
    signalRoute.install();
    Form1_zq->showMaximized();
    return QApplication::exec();
}

void Program::destroyAll()
{
    // Reverse creation order. Form111 writes the session store and Form1_kunci the
    // connection file as they go.
    delete dataLaporan;
    dataLaporan = nullptr;
    delete dataMaster;
    dataMaster = nullptr;
    delete Form1_frx;
    Form1_frx = nullptr;
    delete AboutBox;
    AboutBox = nullptr;
    delete Form1_ubahPasswd;
    Form1_ubahPasswd = nullptr;
    delete Form111;
    Form111 = nullptr;
    delete Form1_kunci;
    Form1_kunci = nullptr;
    delete Form1_zq;
    Form1_zq = nullptr;
}
