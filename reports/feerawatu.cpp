#include "feerawatu.h"

#include "FeeChartView.h"
#include "FeeGridModel.h"
#include "MonthlyFeeSums.h"
#include "FeeRawatReport.h"
#include "GridColumnLayout.h"
#include "Instances.h"
#include "dmlaporan.h"
#include "frxu.h"
#include "zqu111.h"

#include "display/MonthNames.h"
#include "fb/BackgroundReader.h"
#include "fb/DataSet.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Query.h"
#include "guard/Guard.h"
#include "messaging/TcpMessagingClient.h"
#include "storage/FormStorage.h"
#include "widgets/GridExport.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int titleHeight = 70;
constexpr int buttonColumnWidth = 70;
constexpr int periodStripHeight = 86;
constexpr int glyphSize = 64;
// The reader's channels: the grid's period, and the chart's months once the grid's rows have come.
constexpr int gridRead = 1;
constexpr int chartRead = 2;
const QString ReadingText = QStringLiteral("Memuat \u2026");

QToolButton *glyphButton(QWidget *parent, const char *name, const char *icon, const char *hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(glyphSize - 8, glyphSize - 8));
    button->setFixedSize(glyphSize, glyphSize);
    button->setToolTip(hint);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true); // a light frame, drawn when the pointer is over it
    return button;
}

// The messaging server's port: fixed for the installation; tests that run a server of
// their own on a free port name it in TARVEN_MESSAGING_PORT.
quint16 messagingPortToUse()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("TARVEN_MESSAGING_PORT", &ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : TForm1_feeRawat::messagingPort;
}

} // namespace

TForm1_feeRawat::TForm1_feeRawat(QWidget *parent)
    : ModuleView(parent)
{
    setObjectName("Form1_feeRawat");
    buildLayout();
    reader_ = new fb::BackgroundReader(this);
    ctcp = new messaging::TcpMessagingClient(this);
    ctcp->setObjectName("ctcp");
    ctcp->setHost(QStringLiteral("127.0.0.1"));
    ctcp->setPort(messagingPortToUse());
    ctcp->setRoom(QStringLiteral("lorvek3"));
    ctcp->setUserName(QStringLiteral("radivir"));
    // A refused connection is told once; the view works on without the room. The box is
    // shown from the event loop, never from inside the socket's own signal, and not at
    // all once the view has gone.
    connect(
        ctcp, &messaging::TcpMessagingClient::errorOccurred, this,
        [](const QString &message) { guard::showStandardError(message); }, Qt::QueuedConnection);
    keepGridLayout();
    connect(JvSpinEdit1, &QSpinBox::valueChanged, this, &TForm1_feeRawat::JvSpinEdit1Change);
    connect(JvComboBox1, &QComboBox::currentTextChanged, this, &TForm1_feeRawat::JvComboBox1Change);
    connect(btn_cetak, &QToolButton::clicked, this, &TForm1_feeRawat::btn_cetakClick);
    connect(btn_close, &QToolButton::clicked, this, &TForm1_feeRawat::btn_closeClick);
    connect(btn_grafik, &QToolButton::toggled, this, [this](bool shown) { guard::guarded([&] { showChart(shown); }); });
}

TForm1_feeRawat::~TForm1_feeRawat()
{
    // The session store belongs to Form111; at the very end of a run it may be gone already.
    if (Form111)
        guard::guarded([this] { JvFormStorage1->save(); });
    ctcp->disconnectFromServer();
}

void TForm1_feeRawat::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTitleStrip());
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(buildButtonColumn());
    body->addWidget(buildMainArea(), 1);
    outer->addLayout(body, 1);
}

QWidget *TForm1_feeRawat::buildTitleStrip()
{
    auto *strip = new QWidget(this);
    strip->setObjectName("titleStrip");
    strip->setFixedHeight(titleHeight);
    auto *icon = new QLabel(strip);
    icon->setObjectName("JvImage1");
    icon->setFixedSize(glyphSize, glyphSize);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(":/images/fee.png"));
    auto *title = new QLabel(QStringLiteral(" ->> Fee Rawat Aplikasi"), strip);
    title->setObjectName("JvLabel1");
    QFont font(QStringLiteral("Calibri"));
    font.setBold(true);
    font.setPixelSize(21);
    title->setFont(font);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(buttonColumnWidth);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(title, 1, Qt::AlignVCenter);
    return strip;
}

QWidget *TForm1_feeRawat::buildButtonColumn()
{
    auto *column = new QWidget(this);
    column->setObjectName("buttonColumn");
    column->setFixedWidth(buttonColumnWidth);
    btn_cetak = glyphButton(column, "btn_cetak", ":/images/cetak.png", "cetak data");
    btn_close = glyphButton(column, "btn_close", ":/images/close.png", "close");
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(btn_cetak);
    layout->addStretch(1);
    layout->addWidget(btn_close);
    return column;
}

QWidget *TForm1_feeRawat::buildMainArea()
{
    auto *area = new QWidget(this);
    auto *strip = new QWidget(area);
    strip->setFixedHeight(periodStripHeight);
    JvSpinEdit1 = new QSpinBox(strip);
    JvSpinEdit1->setObjectName("JvSpinEdit1");
    JvSpinEdit1->setFixedWidth(70);
    JvSpinEdit1->setRange(0, 99999);
    JvSpinEdit1->setSingleStep(1);
    JvSpinEdit1->setKeyboardTracking(true); // every keystroke counts as a change
    JvComboBox1 = new QComboBox(strip);
    JvComboBox1->setObjectName("JvComboBox1");
    JvComboBox1->setFixedWidth(145);
    JvComboBox1->setEditable(true);
    JvComboBox1->setInsertPolicy(QComboBox::NoInsert); // typed text never becomes an item
    JvComboBox1->setCompleter(nullptr);                // the text is the user's, not a guess
    lblStatus = new QLabel(strip);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setTextFormat(Qt::PlainText);
    // The monthly chart is an extra beside the statement's own figures: it stays folded
    // until asked for, so the grid keeps the whole area and the chart costs no read.
    btn_grafik = new QToolButton(strip);
    btn_grafik->setObjectName("btn_grafik");
    btn_grafik->setText(QStringLiteral("Grafik bulanan"));
    btn_grafik->setToolTip(QStringLiteral("Tampilkan atau sembunyikan grafik fee per bulan"));
    btn_grafik->setCheckable(true);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->addWidget(JvSpinEdit1);
    stripLayout->addWidget(JvComboBox1);
    stripLayout->addWidget(lblStatus, 1);
    stripLayout->addWidget(btn_grafik);

    grid1 = new QTableView(area);
    grid1->setObjectName("grid1");
    gridModel_ = new FeeGridModel(*Form1_frx->qfeerawat,
                                  {{"TANGGAL", false}, {"JML", true}, {"NILAI_FEE", true}}, grid1);
    grid1->setModel(gridModel_);
    grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1->setShowGrid(true);
    grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid1->horizontalHeader()->setSectionsMovable(true);
    grid1->verticalHeader()->setVisible(true);
    grid1->verticalHeader()->setDefaultSectionSize(grid1->fontMetrics().height() + 6);
    widgets::installCsvExport(
        grid1,
        [this] {
            refuseUnlessBoxesPeriodShown();
            return widgets::exportTableOf(*Form1_frx->qfeerawat, {"TANGGAL", "JML", "NILAI_FEE"});
        },
        [this] {
            return QStringLiteral("fee-rawat-%1-%2").arg(JvSpinEdit1->value()).arg(selectedMonth(), 2, 10, QLatin1Char('0'));
        });
    followSelectedRow();

    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    // The chart below the grid: the grid keeps the whole width for its columns, and the
    // user moves the divide (kept in the session store).
    splitData = new QSplitter(Qt::Vertical, area);
    splitData->setObjectName("splitData");
    splitData->setChildrenCollapsible(false);
    chartFee = new FeeChartView(splitData);
    splitData->addWidget(grid1);
    splitData->addWidget(chartFee);
    splitData->setStretchFactor(0, 3);
    splitData->setStretchFactor(1, 2);
    chartFee->setVisible(false);
    layout->addWidget(splitData, 1);
    return area;
}

// The row indicator marks the dataset's current row, so a click or an arrow key in the
// grid moves that row along with the selection.
void TForm1_feeRawat::followSelectedRow()
{
    connect(grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [](const QModelIndex &current) {
                if (current.isValid())
                    Form1_frx->qfeerawat->setCurrentRow(current.row());
            });
}

// The grid's columns are kept in this view's section of the session store.
void TForm1_feeRawat::keepGridLayout()
{
    JvFormStorage1 = std::make_unique<FormStorage>(Form111->xml, objectName());
    JvFormStorage1->addProperty(
        "grid1.Columns", [this] { return gridlayout::columnLayout(*grid1->horizontalHeader()); },
        [this](const QString &value) { gridlayout::applyColumnLayout(*grid1->horizontalHeader(), value); });
    JvFormStorage1->addProperty(
        "splitData.State", [this] { return QString::fromLatin1(splitData->saveState().toBase64()); },
        [this](const QString &value) { splitData->restoreState(QByteArray::fromBase64(value.toLatin1())); });
    JvFormStorage1->addProperty(
        "btn_grafik.Checked", [this] { return QString::number(int(btn_grafik->isChecked())); },
        [this](const QString &value) {
            const QSignalBlocker quiet(btn_grafik); // restored before the first read
            btn_grafik->setChecked(value == QLatin1String("1"));
            chartFee->setVisible(btn_grafik->isChecked());
        });
}

int TForm1_feeRawat::selectedMonth() const
{
    const int index = JvComboBox1->currentIndex();
    if (index >= 0 && JvComboBox1->itemText(index) == JvComboBox1->currentText())
        return index + 1;
    return JvComboBox1->findText(JvComboBox1->currentText(), Qt::MatchFixedString) + 1;
}

void TForm1_feeRawat::FormShow()
{
    siap = false;
    JvSpinEdit1->setFocus(); // the period is what one changes first
    ctcp->connectToServer();
    JvFormStorage1->restore();
    // A failed set-up leaves siap false: changes reload nothing until a print.
    guard::guarded([this] {
        isiPeriode();
        bukaData(true);
    });
}

void TForm1_feeRawat::isiPeriode()
{
    const QDate today = QDate::currentDate();
    fb::Query &qbuka = *dataLaporan->qbuka;
    qbuka.close();
    qbuka.clearSql();
    qbuka.addSql("select bulan_teks from m_bulan order by bulan");
    qbuka.execute();
    JvComboBox1->clear();
    QStringList monthNames;
    for (int row = 0; row < qbuka.rowCount(); ++row)
        monthNames << qbuka.value(row, 0).toString();
    JvComboBox1->addItems(monthNames);
    display::setMonthNames(monthNames); // the chart and the statement name months alike
    JvComboBox1->setCurrentIndex(today.month() - 1);
    JvSpinEdit1->setValue(today.year());
    qbuka.close();
}

FeePeriod TForm1_feeRawat::boxesPeriod() const
{
    const InstallationIdentity &identity = Form111->installationIdentity();
    return {identity.name, identity.address, JvSpinEdit1->value(), selectedMonth(),
            feerawat::paymentInstruction(identity.paymentLines, identity.bankAccount)};
}

bool TForm1_feeRawat::isReadingPeriod() const { return reader_->isReading(gridRead); }

// The rows of the period the boxes left are not the new period's: the grid shows none until
// the new rows have come.
void TForm1_feeRawat::readPeriod(bool opening)
{
    const FeePeriod period = boxesPeriod();
    const FeePeriodReading reading = Form1_frx->periodReading(period);
    Form1_frx->clearPeriod();
    sayStatus(ReadingText);
    reader_->request<FeePeriodRows>(
        Form1_frx->db1, gridRead,
        [reading](fb::ReadContext &c) { return reading.read(c.db, c.transaction); },
        [this, period](const FeePeriodRows &rows) { showPeriodRows(period, rows); },
        [this, opening](const fb::Error &error) { showPeriodFailure(error, opening); });
}

void TForm1_feeRawat::showPeriodRows(const FeePeriod &period, const FeePeriodRows &rows)
{
    sayStatus({});
    guard::guarded([&] {
        Form1_frx->showPeriod(period, rows);
        reportHeadingError();
    });
    chartAfterGrid();
    if (printWanted_)
        printShownPeriod();
}

// Told in a box, as any failed read of the view is; the next change reads again. A failed
// opening read leaves the view as a failed set-up does: changes reload nothing until a print.
void TForm1_feeRawat::showPeriodFailure(const fb::Error &error, bool opening)
{
    if (opening)
        siap = false;
    Form1_frx->clearPeriod(); // after a failed reload the grid is empty
    sayStatus(QStringLiteral("Data periode ini tidak terbaca."));
    chartAfterGrid();
    guard::showStandardError(guard::messageOf(error));
    if (printWanted_) {
        printWanted_ = false;
        rereadAfterPrint();
    }
}

void TForm1_feeRawat::refreshChart(bool read)
{
    const int tahun = JvSpinEdit1->value();
    const int bulan = selectedMonth();
    const QString database = Form1_frx->db1.params().databaseName;
    reader_->cancel(chartRead); // the months of a period the boxes have left
    if (!btn_grafik->isChecked())
        return;
    const QList<MonthlyFee> kept = monthlyfeecache::months(database, tahun, bulan);
    if (!kept.isEmpty() || bulan < 1 || bulan > 12) {
        chartFee->showMonths(kept);
        return;
    }
    chartFee->showLoading(tahun, bulan);
    if (!read)
        return;
    reader_->request<QList<MonthlyFee>>(
        Form1_frx->db1, chartRead,
        [tahun, bulan](fb::ReadContext &c) { return monthlyFeeSums(c.db, c.transaction, tahun, bulan); },
        [this, database](const QList<MonthlyFee> &months) {
            monthlyfeecache::keep(database, months, QDate::currentDate());
            chartFee->showMonths(months);
        },
        [this](const fb::Error &e) { chartFee->showFailure(guard::messageOf(e)); });
}

// The grid's rows are read off the window's thread, and the chart's sums after them: the
// grid, the view's own part, does not share the server with the longer chart read, and the
// chart's read takes the attachment the grid's read kept. A newer change supersedes reads
// still running. Changes reload from here on.
void TForm1_feeRawat::bukaData(bool opening)
{
    readPeriod(opening);
    refreshChart(false);
    siap = true;
}

// Once the rows of the period the boxes still show have come (or failed), the chart reads
// its months; a print's read leaves that to the read after the print.
void TForm1_feeRawat::chartAfterGrid()
{
    if (!printWanted_ && !reader_->isReading(gridRead))
        guard::guarded([this] { refreshChart(true); });
}

// A heading that cannot be read is told once, not at every keystroke of the year; the
// daily rows are shown all the same.
void TForm1_feeRawat::reportHeadingError()
{
    const QString &error = Form1_frx->headingError();
    if (!error.isEmpty() && error != reportedHeadingError_)
        guard::showStandardError(
            QStringLiteral("Kepala laporan (RPT_RENTANGTHBL) tidak terbaca; data harian tetap ditampilkan.\n") + error);
    reportedHeadingError_ = error;
}

void TForm1_feeRawat::JvSpinEdit1Change()
{
    if (siap)
        guard::guarded([this] { periodChanged(); });
}

void TForm1_feeRawat::JvComboBox1Change()
{
    if (siap)
        guard::guarded([this] { periodChanged(); });
}

// A typed text that names no month of the list is no period: nothing is read for it, and the
// grid shows no rows (the month number would be 0, which no sale has) until the text names
// a month again. A print asked for meanwhile is not made for a month that is not there.
void TForm1_feeRawat::periodChanged()
{
    if (selectedMonth() > 0) {
        bukaData();
        return;
    }
    reader_->cancel(gridRead);
    reader_->cancel(chartRead);
    Form1_frx->clearPeriod();
    chartFee->showMonths({});
    sayStatus(QStringLiteral("Bulan tidak ada dalam daftar."));
    if (printWanted_) {
        printWanted_ = false;
        guard::showStandardError(unknownMonthReason());
    }
}

void TForm1_feeRawat::sayStatus(const QString &text) { lblStatus->setText(text); }

// An export writes what the grid shows under the name of the boxes' period: while those
// are not the same rows, it is refused rather than written under the wrong month.
void TForm1_feeRawat::refuseUnlessBoxesPeriodShown() const
{
    if (isReadingPeriod() || !Form1_frx->showsPeriod(JvSpinEdit1->value(), selectedMonth()))
        throw std::runtime_error(QStringLiteral("Data bulan yang dipilih belum tampil; ekspor dibatalkan. "
                                                "Tunggu sampai datanya tampil, lalu ekspor lagi.")
                                     .toStdString());
}

void TForm1_feeRawat::showChart(bool shown)
{
    chartFee->setVisible(shown);
    if (shown)
        chartAfterGrid();
    else
        reader_->cancel(chartRead);
}

QString TForm1_feeRawat::unknownMonthReason() const
{
    const QString typed = JvComboBox1->currentText().trimmed();
    const QString what = typed.isEmpty() ? QStringLiteral("Bulan belum dipilih")
                                         : QStringLiteral("Bulan \"%1\" tidak ada dalam daftar bulan").arg(typed);
    return what + QStringLiteral("; laporan tidak dicetak. Pilih bulan dari daftar.");
}

// The statement is printed from a fresh read of the period the boxes show, once it has come:
// a change of the boxes meanwhile supersedes that read, and the month then shown is printed.
void TForm1_feeRawat::btn_cetakClick()
{
    if (selectedMonth() == 0) {
        guard::showStandardError(unknownMonthReason());
        return;
    }
    printWanted_ = true;
    guard::guarded([this] { readPeriod(false); });
}

// Only the newest read of the grid's period is ever handed on, so the rows shown are those of
// the boxes' period: that is the month printed. A change of the boxes while the preview is
// open changes nothing in the prepared statement.
void TForm1_feeRawat::printShownPeriod()
{
    printWanted_ = false;
    if (!Form1_frx->showsPeriod(JvSpinEdit1->value(), selectedMonth())) {
        guard::showStandardError(QStringLiteral("Laporan tidak dicetak: data bulan yang dipilih tidak tampil."));
        rereadAfterPrint();
        return;
    }
    reportedHeadingError_ = Form1_frx->headingError(); // the refusal to print tells it
    guard::guarded([this] { Form1_frx->showFeeReport(window()); });
    rereadAfterPrint();
}

// The grid shows freshly read data after every print, also after a failed one, and the view
// is ready for changes from here on. The chart reads its months again too, past ones included.
void TForm1_feeRawat::rereadAfterPrint()
{
    monthlyfeecache::forget(Form1_frx->db1.params().databaseName);
    guard::guarded([this] { bukaData(); });
}

void TForm1_feeRawat::btn_closeClick()
{
    guard::guarded([this] {
        dataLaporan->db1.close();
        ctcp->sendText(QStringLiteral("0"));
    });
    // Back to the home view through the command pipe, so the user is never left in a
    // view without a way out; sent last, after this handler's own work.
    emit sendThroughPipe(QByteArrayLiteral("0"));
}

void TForm1_feeRawat::FormClose() { ctcp->disconnectFromServer(); }

void TForm1_feeRawat::closeEvent(QCloseEvent *event)
{
    FormClose();
    ModuleView::closeEvent(event);
}
