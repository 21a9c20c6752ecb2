#include "zqu.h"

#include "CommandGate.h"
#include "CommandTable.h"
#include "OrderlyEnd.h"
#include "SignIn.h"
#include "ViewSwitcher.h"

#include "About.h"
#include "ModuleView.h"
#include "pembuka.h"
#include "ubahpasswdu.h"

#include "Instances.h"
#include "versionInfoUnit.h"
#include "zqu111.h"

#include "fb/Database.h"
#include "guard/Guard.h"
#include "instance/SingleInstance.h"
#include "pipes/PipeClient.h"
#include "pipes/PipeServer.h"
#include "widgets/FormFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <QStyle>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace {
const char *const PipeName = "pipeZQ";
const char *const MainCaption = "Velmora @ Trivane";
const int PipeConnectWaitMs = 2000;
const qint64 PipeMemoryThrottle = 10240000;

// The session-end log runs without the "Database login" prompt: the credentials worked at
// sign-in, and with the server away a prompt before the closing question only delays it.
class NoLoginPrompt : public fb::LoginPrompt {
public:
    bool askLogin(fb::ConnectionParams &) override { return false; }
};

// For work done while the program ends: nobody is there to answer a message box.
template <typename Body>
bool quietly(const char *what, Body &&body)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        qWarning("%s: %s", what, qPrintable(guard::messageOf(e)));
    } catch (...) {
        qWarning("%s failed", what);
    }
    return false;
}
} // namespace

TForm1_zq::TForm1_zq(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName("Form1_zq");
    widgets::setFormFont(this, "Tahoma", 8);

    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(3, 3, 3, 3);
    panelUtama = new QFrame(central);
    panelUtama->setObjectName("panelUtama");
    panelUtama->setFrameShape(QFrame::NoFrame);
    auto *panelLayout = new QVBoxLayout(panelUtama);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->addWidget(panelUtama);
    setCentralWidget(central);

    buildActions();
    buildMenus();
    placeRestoredWindow();

    PipeServer1 = new pipes::PipeServer(this);
    PipeServer1->setPipeName(PipeName);
    connect(PipeServer1, &pipes::PipeServer::pipeMessage, this,
            [this](const QByteArray &m) { guard::guarded([&] { PipeServer1PipeMessage(m); }); });
    PipeClient1 = new pipes::PipeClient(this);
    PipeClient1->setPipeName(PipeName);
    PipeClient1->setMemoryThrottle(PipeMemoryThrottle);
    connect(PipeClient1, &pipes::PipeClient::pipeMessage, this,
            [this](const QByteArray &m) { guard::guarded([&] { PipeClient1PipeMessage(m); }); });

    switcher_ = new ViewSwitcher([this](std::optional<int> view) { applyCommand(view); }, this);
    orderlyEnd_ = new OrderlyEnd([this] { return started_; }, [this] { finishOrderlyEnd(); }, this);

    FormCreate();
}

// The restored window: a client area of 692 x 491 below the menu bar, centred on the
// screen's free area (the window opens maximised; this is where "restore" brings it).
void TForm1_zq::placeRestoredWindow()
{
    // What the window adds around its central widget (the menu bar), as its layout has it.
    ensurePolished();
    layout()->activate();
    const QSize size = QSize(clientWidth, clientHeight) + (this->size() - centralWidget()->size());
    resize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen->availableGeometry()).topLeft());
}

TForm1_zq::~TForm1_zq()
{
    FormDestroy();
    delete currentView_;
}

void TForm1_zq::FormCreate()
{
    // A copy under another file name finds the pipe owned by the first copy; it then runs
    // without a server of its own and keeps its commands to itself (see WriteToPipe).
    try {
        PipeServer1->setActive(true);
    } catch (const std::exception &e) {
        qWarning("command pipe not available: %s", e.what());
    }
}

void TForm1_zq::FormDestroy() { PipeServer1->setActive(false); }

void TForm1_zq::setViewFactory(int number, ViewFactory factory) { viewFactories_[number] = std::move(factory); }

void TForm1_zq::setSingleInstance(instance::SingleInstance *guardObject)
{
    snglnstnc1 = guardObject;
    connect(snglnstnc1, &instance::SingleInstance::secondRun, this,
            [this] { guard::guarded([&] { snglnstnc1SecondRun(); }); });
}

QAction *TForm1_zq::action(const char *name) const
{
    for (QAction *a : ActionList1)
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

void TForm1_zq::buildActions()
{
    for (const CommandAction &c : commandActions()) {
        auto *a = new QAction(QString::fromLatin1(c.caption), this);
        a->setObjectName(c.name);
        a->setProperty("category", QString::fromLatin1(c.category));
        a->setData(c.number);
        const int number = c.number;
        // Each action's handler sends its command number, nothing else.
        connect(a, &QAction::triggered, this, [this, number] { guard::guarded([&] { SendCommand(number); }); });
        ActionList1.append(a);
    }
}

QAction *TForm1_zq::addActionItem(QMenu *menu, const char *actionName, const char *itemName, const char *caption)
{
    QAction *linked = action(actionName);
    auto *item = menu->addAction(caption ? QString::fromLatin1(caption) : linked->text());
    item->setObjectName(itemName);
    connect(item, &QAction::triggered, linked, &QAction::trigger);
    return item;
}

void TForm1_zq::buildMenus()
{
    JvMainMenu1 = menuBar();
    JvMainMenu1->setObjectName("JvMainMenu1");

    N1 = JvMainMenu1->addAction("#");
    N1->setObjectName("N1");

    File1 = JvMainMenu1->addMenu("&File");
    File1->setObjectName("File1");
    auto *ubah = File1->addAction("Ubah Password");
    ubah->setObjectName("UbahPasswor1");
    connect(ubah, &QAction::triggered, this, [this] { guard::guarded([&] { UbahPasswor1Click(); }); });
    File1->addSeparator()->setObjectName("N5");
    auto *quit = File1->addAction("&Quit");
    quit->setObjectName("Quit1");
    connect(quit, &QAction::triggered, this, [this] { guard::guarded([&] { Quit1Click(); }); });

    MasterData0 = JvMainMenu1->addMenu("Master &Data");
    MasterData0->setObjectName("MasterData0");
    addActionItem(MasterData0, "MasterPuskesmas", "Puskesmas1");
    addActionItem(MasterData0, "MasterDokter", "Dokter1");
    addActionItem(MasterData0, "MasterPoli", "MasterPoli1");
    MasterData0->addSeparator()->setObjectName("N11");
    addActionItem(MasterData0, "masterkelompok", "MasterKelompok1");
    addActionItem(MasterData0, "MasterProdusen", "MasterProdusen1", "Master &Produsen");
    QAction *n9 = MasterData0->addSeparator();
    n9->setObjectName("N9");
    n9->setVisible(false);
    addActionItem(MasterData0, "MasterRawat", "FeeRawat1")->setVisible(false);
    MasterData0->addSeparator()->setObjectName("N2");
    addActionItem(MasterData0, "MasterNota", "JenisPenjualan1");
    addActionItem(MasterData0, "MasterServis", "ServisdanEmbalase1")->setVisible(false);

    Setting0 = JvMainMenu1->addMenu("&Setting");
    Setting0->setObjectName("Setting0");
    addActionItem(Setting0, "Pemakai", "Pemakai1");
    addActionItem(Setting0, "RiwayatSesi", "RiwayatSesi1");
    addActionItem(Setting0, "JejakPerubahan", "JejakPerubahan1");

    Help0 = JvMainMenu1->addMenu("&Help");
    Help0->setObjectName("Help0");
    auto *about = Help0->addAction("Tentang Aplikasi");
    about->setObjectName("tentangAplikasi1");
    connect(about, &QAction::triggered, this, [this] { guard::guarded([&] { tentangAplikasi1Click(); }); });
}

bool TForm1_zq::FormShow()
{
    bool started = false;
    const bool clean = guard::guarded([&] {
        if (!runSignIn())
            return;
        signedIn = true; // the pipe carries commands from here on
        connectPipeClient();
        LogSessionStart();
        FinishStartup();
        started = true;
    });
    started_ = started;
    // A start-up that was left by an error would leave a window without a view that could
    // never close; the error has been shown, so the program ends instead.
    if (!started)
        exitCode_ = clean ? 0 : 1;
    return started;
}

bool TForm1_zq::runSignIn() { return signIn(*this); }

bool TForm1_zq::connectPipeClient()
{
    pipeConnectTried_ = true;
    // Only the copy that owns pipeZQ talks through it; another copy would otherwise send
    // its commands to the first one's window.
    if (!PipeServer1->isActive())
        return false;
    return PipeClient1->connectToPipe(PipeConnectWaitMs);
}

void TForm1_zq::FinishStartup()
{
    setWindowTitle(MainCaption);
    Form111->storageUmum.setValue("versi", GetVersionText());
    WriteToPipe("0");
}

void TForm1_zq::SendCommand(int number) { WriteToPipe(commandMessage(number)); }

void TForm1_zq::WriteToPipe(const QByteArray &message)
{
    if (PipeClient1->isConnected()) {
        PipeClient1->write(message);
        return;
    }
    if (!pipeConnectTried_)
        return; // before the client connected: dropped, reported nowhere
    // No pipe of our own: deliver through the event loop, as the pipe would.
    QTimer::singleShot(0, this, [this, message] { guard::guarded([&] { PipeServer1PipeMessage(message); }); });
}

void TForm1_zq::PipeServer1PipeMessage(const QByteArray &message)
{
    const std::optional<int> number = commandNumberFromMessage(message);
    if (!number)
        return; // not a number: no view changes, no re-gating
    const CommandGateDecision gate = gateCommand(*number, signedIn, masterPrivilege, settingPrivilege);
    if (!gate.allowed) {
        qWarning("command pipe: refused command %d: %s", *number, qUtf8Printable(gate.reason));
        return; // refused: like garbage, nothing changes
    }
    dispatchCommand(*number);
    UpdateMenus();
}

void TForm1_zq::PipeClient1PipeMessage(const QByteArray &message)
{
    // The module never writes from the server side; read and ignored.
    Q_UNUSED(message);
}

void TForm1_zq::dispatchCommand(int number)
{
    // Never switched on the spot: the hosted view may have a handler further up the stack.
    switcher_->submit(number, viewFactories_.count(number) != 0);
}

bool TForm1_zq::hasPendingCommand() const { return switcher_->hasPending(); }

void TForm1_zq::applyCommand(std::optional<int> viewNumber)
{
    guard::guarded([&] {
        if (viewNumber && currentViewMayLeave())
            ShowModuleView(viewFactories_.at(*viewNumber));
    });
    UpdateMenus();
}

// Every switch of views passes here (a view's close button sends "0" through the pipe too),
// so a row typed in the hosted view is asked about in this one place. Kept, the command is
// dropped as a refused one is; commands that arrive while the question is open wait.
bool TForm1_zq::currentViewMayLeave()
{
    auto *moduleView = qobject_cast<ModuleView *>(currentView_.data());
    if (!moduleView || moduleView->mayLeave())
        return true;
    qWarning("command pipe: command dropped: the hosted view keeps its unsaved row");
    return false;
}

void TForm1_zq::ShowModuleView(const ViewFactory &factory)
{
    delete currentView_; // the old view goes before the new one is made
    currentView_ = nullptr;

    QWidget *view = factory(this);
    currentView_ = view;
    view->setParent(panelUtama);
    view->setWindowFlags(Qt::Widget);
    view->resize(panelUtama->size());
    panelUtama->layout()->addWidget(view);
    if (auto *moduleView = qobject_cast<ModuleView *>(view))
        connect(moduleView, &ModuleView::sendThroughPipe, this, &TForm1_zq::WriteToPipe);
    view->show();
    if (auto *moduleView = qobject_cast<ModuleView *>(view))
        guard::guarded([&] { moduleView->FormShow(); });
}

bool TForm1_zq::isHomeViewShown() const { return qobject_cast<TForm1_pembuka *>(currentView_.data()) != nullptr; }

void TForm1_zq::UpdateMenus()
{
    const bool home = isHomeViewShown();
    MasterData0->menuAction()->setEnabled(home && masterPrivilege == 1);
    Setting0->menuAction()->setEnabled(home && settingPrivilege == 1);
    Help0->menuAction()->setEnabled(home);
}

void TForm1_zq::LogSessionStart()
{
    const QString pegawai = Form111->storageUmum.value("pegawai").toString();
    Form111->q0.setParam("ip_pemakai", pegawai);
    Form111->q0.execute();
    Form111->storageUmum.setValue("log_pemakai", Form111->q0.fieldText("LOG_KODE"));
    Form111->db1.close();
}

void TForm1_zq::LogSessionEnd()
{
    const QString logPemakai = Form111->storageUmum.value("log_pemakai").toString();
    Form111->ibsp00.setParam("IP_LOGIN", logPemakai);
    NoLoginPrompt noPrompt;
    Form111->db1.setLoginPrompt(&noPrompt);
    struct RestorePrompt {
        ~RestorePrompt() { Form111->db1.setLoginPrompt(nullptr); }
    } restore;
    Form111->ibsp00.execute();
    Form111->db1.close();
}

void TForm1_zq::closeEvent(QCloseEvent *event)
{
    if (ending_) {
        event->accept();
        return;
    }
    // FormCloseQuery: only the home view lets the window close; elsewhere the request is
    // refused silently. A failing session-end log (the server away, say) is reported once
    // with the question whether to close anyway, so the window can always be closed.
    bool canClose = isHomeViewShown();
    if (canClose) {
        try {
            LogSessionEnd();
        } catch (const std::exception &e) {
            const QString error = guard::messageOf(e);
            canClose = false;
            guard::guarded([&] { canClose = askCloseWithoutSessionEnd(error); });
        }
    }
    if (canClose)
        event->accept();
    else
        event->ignore();
}

bool TForm1_zq::askCloseWithoutSessionEnd(const QString &error)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    QStringLiteral("Catatan akhir sesi tidak tersimpan:\n%1\n\nTutup aplikasi?").arg(error),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("closeWithoutSessionEndBox");
    box.setTextFormat(Qt::PlainText); // the server's text, never markup
    box.button(QMessageBox::Yes)->setText("&Ya");
    box.button(QMessageBox::No)->setText("&Tidak");
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TForm1_zq::endInOrder() { orderlyEnd_->request(); }

void TForm1_zq::finishOrderlyEnd()
{
    switcher_->dropPending();
    // Nobody is there to answer: the hosted view stores its typed row if it can, or logs it.
    quietly("closing the hosted view", [this] {
        if (auto *moduleView = qobject_cast<ModuleView *>(currentView_.data()))
            moduleView->leaveUnattended();
        delete currentView_;
        currentView_ = nullptr;
    });
    if (started_)
        quietly("session end", [this] { LogSessionEnd(); });
    ending_ = true;
    close();
    QCoreApplication::exit(0);
}

void TForm1_zq::Quit1Click() { close(); }

void TForm1_zq::UbahPasswor1Click()
{
    Form1_ubahPasswd->labelPemakai->setText(Form111->storageUmum.value("pegawai").toString());
    // The dialog closes the master data connection; the hosted view would be left empty
    // with every button greyed, as if its rows were gone, so it reads them again.
    const QPointer<ModuleView> view = qobject_cast<ModuleView *>(currentView_.data());
    // The dialog closes the connection a typed row would be stored through, so the row is
    // asked about first, as at a switch of views: stored, dropped, or kept with no dialog.
    if (view && !view->mayLeave())
        return;
    if (view)
        view->rememberPlace();
    const bool changed = Form1_ubahPasswd->exec() == QDialog::Accepted;
    if (view)
        guard::guarded([&] { view->reopenData(); });
    if (changed)
        showPasswordChanged();
}

void TForm1_zq::showPasswordChanged()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Ubah Password"),
                    QStringLiteral("Password berhasil diubah."), QMessageBox::Ok, this);
    box.setObjectName("passwordChangedBox");
    box.exec();
}

void TForm1_zq::tentangAplikasi1Click()
{
    AboutBox->setWindowTitle("Tentang " + windowTitle());
    AboutBox->JvgLabel1->setText(windowTitle());
    AboutBox->exec();
}

void TForm1_zq::snglnstnc1SecondRun()
{
    if (orderlyEnd_->requested())
        return; // ending: nobody is there to read it
    // Whoever started the program again is looking for it: its windows come to the front,
    // with the notice above the window in front. On the heap, as that window may go while
    // the notice shows (a signal closes them all) and takes the notice with it.
    const QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, "TARVEN",
                                                      "APLIKASI ZQ TEMPLATEtelah dijalankan !", QMessageBox::Ok,
                                                      bringToFront());
    box->setObjectName("secondRunNotice");
    box->exec();
    delete box;
}

QWidget *TForm1_zq::bringToFront()
{
    if (isVisible()) {
        if (isMinimized())
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        raise();
        activateWindow();
    }
    // A modal window (the sign-in, a question, a box) stays above the main window: it is what
    // waits for an answer. A window manager may still refuse the focus; the stacking holds.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
        return modal;
    }
    return isVisible() ? this : nullptr;
}
