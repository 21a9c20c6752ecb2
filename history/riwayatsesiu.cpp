#include "riwayatsesiu.h"

#include "SessionLogShape.h"

#include "DataHolder.h"
#include "ViewTitleStrip.h"
#include "Instances.h"
#include "kunciu.h"
#include "zqu111.h"

#include "fb/DataSet.h"
#include "fb/Query.h"
#include "guard/Guard.h"
#include "widgets/ChoiceList.h"
#include "widgets/DBGrid.h"
#include "widgets/DataSource.h"
#include "widgets/FormFont.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int Margin = 3;
constexpr int DefaultDays = 30;
const QString EveryUser = QStringLiteral("(semua pemakai)");

// A dataset that only reads: no write statement, so its grid offers no change.
std::unique_ptr<fb::DataSet> readOnlyDataSet(DataHolder &data, const char *name)
{
    auto ds = std::make_unique<fb::DataSet>(data.db1, data.transaksi1, data.transaksi1);
    ds->setObjectName(name);
    return ds;
}

widgets::DBGrid *readOnlyGrid(QWidget *parent, const char *name, const char *exportName,
                              widgets::DataSource *source, const widgets::GridColumns &columns)
{
    auto *grid = new widgets::DBGrid(parent);
    grid->setObjectName(name);
    grid->setColumns(columns);
    grid->setDataSource(source);
    grid->setExportName(exportName);
    return grid;
}

widgets::GridColumn column(const char *field, const char *title, bool visible = true)
{
    return {field, title, visible, widgets::ColumnKind::Text};
}

} // namespace

TForm1_riwayatSesi::TForm1_riwayatSesi(QWidget *owner)
    : ModuleView(owner)
    , data_(std::make_unique<DataHolder>())
{
    setObjectName("Form1_riwayatSesi");
    ApplyConnectionSettings(data_->db1, *Form1_kunci);
    qSesi_ = readOnlyDataSet(*data_, "qSesi");
    qJumlah_ = readOnlyDataSet(*data_, "qJumlah");
    dsSesi_ = new widgets::DataSource(qSesi_.get(), this);
    dsJumlah_ = new widgets::DataSource(qJumlah_.get(), this);

    widgets::setFormFont(this, "Tahoma", 8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(Margin);
    layout->addWidget(viewTitleStrip(this, QStringLiteral(" ->> Riwayat Sesi"), btn_close));
    layout->addWidget(buildFilterStrip());
    lblPesan = new QLabel(this);
    lblPesan->setObjectName("lblPesan");
    lblPesan->setTextFormat(Qt::PlainText);
    lblPesan->setWordWrap(true);
    lblPesan->hide();
    layout->addWidget(lblPesan);
    layout->addWidget(buildGrids(), 1);
    connect(btn_close, &QToolButton::clicked, this, [this] { guard::guarded([&] { btn_closeClick(); }); });
}

// The grids go before the datasets they show; the connection closes last, rolling back
// the read transaction.
TForm1_riwayatSesi::~TForm1_riwayatSesi()
{
    delete gridSesi;
    delete gridJumlah;
    delete dsSesi_;
    delete dsJumlah_;
    qSesi_.reset();
    qJumlah_.reset();
}

QWidget *TForm1_riwayatSesi::buildFilterStrip()
{
    auto *strip = new QWidget(this);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    cbPemakai = new QComboBox(strip);
    cbPemakai->setObjectName("cbPemakai");
    cbPemakai->setMinimumWidth(160);
    const QDate today = QDate::currentDate();
    dtDari = new QDateEdit(today.addDays(-DefaultDays), strip);
    dtDari->setObjectName("dtDari");
    dtSampai = new QDateEdit(today, strip);
    dtSampai->setObjectName("dtSampai");
    for (QDateEdit *edit : {dtDari, dtSampai}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    row->addWidget(new QLabel(QStringLiteral("Pemakai:"), strip));
    row->addWidget(cbPemakai);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Dari:"), strip));
    row->addWidget(dtDari);
    row->addWidget(new QLabel(QStringLiteral("Sampai:"), strip));
    row->addWidget(dtSampai);
    row->addStretch(1);
    return strip;
}

QWidget *TForm1_riwayatSesi::buildGrids()
{
    auto *area = new QWidget(this);
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    gridSesi = readOnlyGrid(area, "gridSesi", "riwayat-sesi", dsSesi_,
                            {column("PEMAKAI", "Pemakai"), column("MULAI", "Mulai"), column("SELESAI", "Selesai"),
                             column("DURASI", "Durasi"), column("STATUS", "Status"),
                             column("LOG_KODE", "Kode", false)});
    gridJumlah = readOnlyGrid(area, "gridJumlah", "jumlah-sesi", dsJumlah_,
                              {column("PEMAKAI", "Pemakai"), column("JUMLAH", "Jumlah sesi")});
    gridJumlah->setMinimumWidth(250);
    gridJumlah->setMaximumWidth(320);
    row->addWidget(gridSesi, 3);
    row->addWidget(gridJumlah, 1);
    return area;
}

void TForm1_riwayatSesi::connectFilters()
{
    const auto reread = [this] { guard::guarded([&] { tampilkan(); }); };
    connect(cbPemakai, &QComboBox::currentIndexChanged, this, reread);
    connect(dtDari, &QDateEdit::dateChanged, this, reread);
    connect(dtSampai, &QDateEdit::dateChanged, this, reread);
}

void TForm1_riwayatSesi::FormShow()
{
    const QString problem = sessionLogShapeProblem(data_->db1, data_->transaksi1);
    logUsable_ = problem.isEmpty();
    if (!logUsable_) {
        lblPesan->setText(problem);
        lblPesan->show();
        for (QWidget *w : std::initializer_list<QWidget *>{cbPemakai, dtDari, dtSampai, gridSesi, gridJumlah})
            w->setEnabled(false);
        return;
    }
    fillUsers();
    tampilkan();
    connectFilters();
    gridSesi->setFocus(); // the list is what one reads (and exports) first
}

void TForm1_riwayatSesi::fillUsers()
{
    widgets::fillChoices(*cbPemakai, EveryUser, data_->db1, data_->transaksi1,
                         "select distinct pemakai from log_pemakai where pemakai is not null order by pemakai");
}

SessionHistoryFilter TForm1_riwayatSesi::currentFilter() const
{
    const QString ownSession = Form111 ? Form111->storageUmum.value("log_pemakai").toString() : QString();
    return {cbPemakai->currentIndex() > 0 ? cbPemakai->currentData().toString() : QString(), dtDari->date(),
            dtSampai->date(), ownSession};
}

void TForm1_riwayatSesi::tampilkan()
{
    if (!logUsable_)
        return;
    const SessionHistoryFilter filter = currentFilter();
    qSesi_->close();
    qJumlah_->close();
    selectSessions(*qSesi_, filter);
    selectSessionCounts(*qJumlah_, filter);
    qSesi_->open();
    qJumlah_->open();
}

void TForm1_riwayatSesi::btn_closeClick()
{
    data_->db1.close();
    emit sendThroughPipe(QByteArrayLiteral("0"));
}
