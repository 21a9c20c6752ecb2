// Every view whole at the designed size: the main window, restored, hosts each view the
// menus and commands open (the home view with a long institution name and address, signed
// in as a user with a long name) and keeps its designed size through all of them and back
// home; in each, no label, heading, box or button text is cut. The windows the views open
// (the statement's preview, change password, the About box, copying rights) fit the screen
// they open on. The screen is TARVEN_TEST_SCREEN (WIDTHxHEIGHT, 1024x768 by default) of the
// offscreen platform.

#include "ShellFixture.h"
#include "TextFit.h"

#include "CommandTable.h"
#include "InstallationIdentity.h"
#include "Instances.h"
#include "ModuleView.h"
#include "feerawatu.h"
#include "pegawaiu.h"
#include "fb/BackgroundReader.h"
#include "report/ReportPreview.h"
#include "ubahpasswdu.h"
#include "zqu.h"
#include "zqu111.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The longest user name the users table holds.
const QString LongUser = QStringLiteral("Raden Ayu Siti Nurhaliza Kusumawardhani");
const QString LongUserPassword = QStringLiteral("panjang");

const QString LongUserSql = QStringLiteral(
    "sql:insert into employees (nama, passwd, adm, master, manajer, kasir, report, beli, pembelian, penjualan,"
    " keuangan, laporan, setting, barang, box) values ('%1', '%2', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);")
                                .arg(LongUser, LongUserPassword);

// A text of exactly length characters, in words, as an installer would type it.
QString words(const QString &start, int length)
{
    QString text = start;
    while (text.size() < length)
        text += QStringLiteral(" Sukamaju Raya");
    text.truncate(length);
    if (text.endsWith(QLatin1Char(' ')))
        text[length - 1] = QLatin1Char('.');
    return text;
}

// Runs check on the modal window accept() picks once it shows, from a timer: whatever
// loop runs meanwhile (a print waiting for its read, the window's own) goes on. The timer
// goes with the returned pointer, so a window that never showed leaves nothing behind.
std::unique_ptr<QTimer> whenModalShows(const std::function<bool(QWidget *)> &accept,
                                       const std::function<void(QWidget *)> &check)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    QTimer *t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, accept, check] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !accept(modal))
            return;
        t->stop();
        check(modal);
    });
    timer->start();
    return timer;
}

// What the other engineers' pending work still leaves wrong in a view; a view that shows
// a fault is expected to fail only for these reasons, and passes once the work lands.
QString pendingWork(const QString &className)
{
    if (className == "TForm1_jejakPerubahan")
        return "the change trail's filter strip widens the window and leaves the key box too narrow to read; "
               "its fix comes with the trail's own work";
    if (className == "TForm1_feeRawat")
        return "the fee chart's month labels are shortened at the designed size; its fix comes with the fee view's own work";
    return {};
}

bool readersIdle(const QWidget *view)
{
    for (const auto *reader : view->findChildren<fb::BackgroundReader *>())
        for (int channel = 0; channel < 16; ++channel)
            if (reader->isReading(channel))
                return false;
    return true;
}

QSize screenSize()
{
    const QByteArray wanted = qgetenv("TARVEN_TEST_SCREEN");
    const QList<QByteArray> parts = (wanted.isEmpty() ? QByteArray("1024x768") : wanted).split('x');
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

} // namespace

class TestViewsWhole : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db_;

    // The program made as the program makes it, with this identity beside its executable,
    // signed in as the long-named user and restored to its designed size.
    struct Running {
        QTemporaryDir exeDir, runtimeDir, dataDir;
        std::unique_ptr<Program> program;
        std::unique_ptr<ModalRobot> robot;
    };

    std::unique_ptr<Running> start(const QString &name, const QString &address)
    {
        auto run = std::make_unique<Running>();
        qputenv("XDG_RUNTIME_DIR", run->runtimeDir.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", run->dataDir.path().toLocal8Bit());
        writeConnectionFile(run->exeDir.path(), db_->path());
        QString error;
        if (!InstallationIdentity{name, address}.write(run->exeDir.path(), &error))
            qFatal("identity: %s", qPrintable(error));
        run->program = std::make_unique<Program>(run->exeDir.path());
        run->program->createAll();
        // Signs in, and from then on dismisses the boxes the views show (the fee view's
        // messaging peer does not run here).
        run->robot = std::make_unique<ModalRobot>(Attempts{{LongUser, LongUserPassword}});
        if (!Form1_zq->FormShow())
            qFatal("sign-in failed: %s", qPrintable(run->robot->messages.join(" | ")));
        Form1_zq->showNormal();
        return run;
    }

    static QSize designedWindowSize()
    {
        return QSize(TForm1_zq::clientWidth, TForm1_zq::clientHeight) + (Form1_zq->size() - Form1_zq->centralWidget()->size());
    }

    // Sends the command as a menu does and waits for its view, shown, with its reads done.
    static bool host(int command, const char *className)
    {
        Form1_zq->SendCommand(command);
        return QTest::qWaitFor([&] {
            QWidget *view = Form1_zq->currentView();
            return view && view->isVisible() && qstrcmp(view->metaObject()->className(), className) == 0
                   && !Form1_zq->hasPendingCommand() && readersIdle(view);
        });
    }

    // Empty when the window, frame included, lies within the screen's free area.
    static QString outsideTheScreen(const QWidget *window)
    {
        const QRect free = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        if (free.contains(frame))
            return {};
        return QString("%1 at %2,%3 %4x%5 leaves the screen's free area %6x%7\n")
            .arg(window->metaObject()->className())
            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
            .arg(free.width()).arg(free.height());
    }

    static QString cutReport(QWidget *window)
    {
        // Layouts settle in posted events after the last read's rows came.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        return cutTexts(window).join("\n  ");
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        qputenv("TARVEN_MESSAGING_PORT", "1"); // nothing listens there: the refusal box shows
        db_ = std::make_unique<TestDatabase>(
            QStringList{TestDatabase::sourceDir() + "/db/demo-data.sql", LongUserSql});
        QCOMPARE(QGuiApplication::primaryScreen()->size(), screenSize());
    }

    void viewWholeAndWindowKeepsItsSize_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("identityLength");
        QTest::addColumn<bool>("withChart"); // the fee view's monthly chart shown by its button
        QTest::newRow("home, 60 characters") << 0 << "TForm1_pembuka" << 60 << false;
        QTest::newRow("home, 120 characters") << 0 << "TForm1_pembuka" << 120 << false;
        QTest::newRow("health centre") << 3 << "TForm1_masterPuskesmas" << 120 << false;
        QTest::newRow("doctors") << 4 << "TForm1_dokter" << 120 << false;
        QTest::newRow("clinic units") << 5 << "TForm1_masterPoli" << 120 << false;
        QTest::newRow("users") << 2 << "TForm1_pegawai" << 120 << false;
        QTest::newRow("session history") << int(RiwayatSesiCommand) << "TForm1_riwayatSesi" << 120 << false;
        QTest::newRow("change trail") << int(JejakPerubahanCommand) << "TForm1_jejakPerubahan" << 120 << false;
        QTest::newRow("fee view") << 1 << "TForm1_feeRawat" << 120 << false;
        QTest::newRow("fee view with its chart") << 1 << "TForm1_feeRawat" << 120 << true;
    }

    // The view hosted in the restored window: the window keeps its designed size while it
    // shows and after going home, and nothing in the view is cut.
    void viewWholeAndWindowKeepsItsSize()
    {
        QFETCH(int, command);
        QFETCH(QString, className);
        QFETCH(int, identityLength);
        QFETCH(bool, withChart);
        const auto run = start(words("Unit Pelaksana Teknis Daerah Puskesmas", identityLength),
                               words("Jl. Raya Percobaan No. 1, Kelurahan Cibeunying Kidul", identityLength));
        QVERIFY(QTest::qWaitForWindowExposed(Form1_zq));
        QTRY_COMPARE(Form1_zq->centralWidget()->size(), QSize(TForm1_zq::clientWidth, TForm1_zq::clientHeight));
        const QSize designed = designedWindowSize();
        QVERIFY(host(0, "TForm1_pembuka"));

        QStringList faults;
        const auto sizeKept = [&](const QString &when) {
            if (Form1_zq->size() != designed)
                faults << QString("%1 the window is %2x%3, designed %4x%5")
                              .arg(when).arg(Form1_zq->width()).arg(Form1_zq->height())
                              .arg(designed.width()).arg(designed.height());
        };
        QVERIFY2(host(command, qPrintable(className)), qPrintable(className + " was not hosted"));
        if (withChart) {
            auto *fee = qobject_cast<TForm1_feeRawat *>(Form1_zq->currentView());
            fee->btn_grafik->setChecked(true);
            QVERIFY(QTest::qWaitFor([&] { return readersIdle(fee); }));
        }
        sizeKept("with the view shown,");
        const QString cut = cutReport(Form1_zq);
        if (!cut.isEmpty())
            faults << "cut:\n  " + cut;
        QVERIFY(host(0, "TForm1_pembuka"));
        sizeKept("back home,");
        // The one box expected: the fee view's messaging peer does not run here.
        for (const QString &box : run->robot->messages)
            QVERIFY2(box.contains("Connection refused") || box.contains("Sambungan ditolak"), qPrintable(box));

        if (!faults.isEmpty() && !pendingWork(className).isEmpty()) {
            qInfo().noquote() << className << "still shows:" << faults.join("\n");
            QEXPECT_FAIL("", qPrintable(pendingWork(className)), Continue);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(className + ": " + faults.join("\n")));
        Form1_zq->hide();
    }

    // The statement's preview, opened from the fee view, lies within the screen's free area,
    // whole, with its tools uncut.
    void previewFitsTheScreen()
    {
        const auto run = start(words("Apotek Sejahtera", 60), words("Jl. Raya Percobaan No. 1", 120));
        QVERIFY(QTest::qWaitForWindowExposed(Form1_zq));
        QVERIFY(host(1, "TForm1_feeRawat"));
        bool seen = false;
        QString fault;
        const auto watch = whenModalShows([](QWidget *w) { return qobject_cast<report::ReportPreview *>(w) != nullptr; },
                       [&](QWidget *preview) {
                           seen = true;
                           fault = outsideTheScreen(preview) + cutReport(preview);
                           qobject_cast<QDialog *>(preview)->reject();
                       });
        // The print reads the month shown first; the preview opens when the rows are there.
        qobject_cast<TForm1_feeRawat *>(Form1_zq->currentView())->btn_cetak->click();
        QTRY_VERIFY_WITH_TIMEOUT(seen, 20000);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(host(0, "TForm1_pembuka"));
        Form1_zq->hide();
    }

    // The dialogs the menus and views open lie within the screen, uncut: change password
    // (its title names the long user), the About box, and copying rights from the users view.
    void dialogFitsTheScreen_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("change password") << "TForm1_ubahPasswd";
        QTest::newRow("about") << "TAboutBox";
        QTest::newRow("copy rights") << "TFormSalinHak";
    }

    void dialogFitsTheScreen()
    {
        QFETCH(QString, dialog);
        const auto run = start(words("Apotek Sejahtera", 60), words("Jl. Raya Percobaan No. 1", 120));
        QVERIFY(QTest::qWaitForWindowExposed(Form1_zq));
        bool seen = false;
        QString fault;
        const auto watch = whenModalShows(
            [&](QWidget *w) { return dialog == w->metaObject()->className(); },
            [&](QWidget *shown) {
                seen = true;
                fault = outsideTheScreen(shown) + cutReport(shown);
                qobject_cast<QDialog *>(shown)->reject();
            });
        if (dialog == "TForm1_ubahPasswd") {
            Form1_zq->UbahPasswor1Click();
            QVERIFY(Form1_ubahPasswd->windowTitle().endsWith(LongUser));
        } else if (dialog == "TAboutBox") {
            Form1_zq->tentangAplikasi1Click();
        } else {
            QVERIFY(host(2, "TForm1_pegawai"));
            auto *users = qobject_cast<TForm1_pegawai *>(Form1_zq->currentView());
            QVERIFY(users->dataSet().locate("NAMA", LongUser)); // the dialog names its user
            users->btn_salinHak->click();
        }
        QTRY_VERIFY(seen);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(host(0, "TForm1_pembuka"));
        Form1_zq->hide();
    }

    void cleanupTestCase() { db_.reset(); }
};

// The offscreen platform's screen is the one the test names, so the windows open on a
// screen of the size a pharmacy's desk has.
int main(int argc, char **argv)
{
    QTemporaryDir config;
    const QSize screen = screenSize();
    const QString file = config.filePath("screens.json");
    QFile json(file);
    if (!json.open(QIODevice::WriteOnly))
        return 2;
    json.write(QString(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": %1, "height": %2,)"
                       R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(screen.width())
                   .arg(screen.height())
                   .toUtf8());
    json.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit());
    QApplication app(argc, argv);
    TestViewsWhole test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_views_whole.moc"
