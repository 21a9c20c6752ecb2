#include "jejakperubahanu.h"

#include "TrailShape.h"

#include "DataHolder.h"
#include "Instances.h"
#include "ViewTitleStrip.h"
#include "kunciu.h"

#include "fb/DataSet.h"
#include "fb/Query.h"
#include "guard/Guard.h"
#include "widgets/DBGrid.h"
#include "widgets/DataSource.h"
#include "widgets/FormFont.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int Margin = 3;
constexpr int DefaultDays = 30;
const QString EveryUser = QStringLiteral("(semua pemakai)");
const QString EveryTable = QStringLiteral("(semua tabel)");
// The tables whose changes are recorded, with the names the staff know them by.
const std::pair<const char *, const char *> TrailedTables[] = {
    {"EMPLOYEES", "Pemakai"}, {"DOKTER", "Dokter"}, {"M_POLI", "Poli"}, {"PUSKESMAS", "Puskesmas"}};

widgets::GridColumn column(const char *field, const char *title, bool visible = true)
{
    return {field, title, visible, widgets::ColumnKind::Text};
}

} // namespace

TForm1_jejakPerubahan::TForm1_jejakPerubahan(QWidget *owner)
    : ModuleView(owner)
    , data_(std::make_unique<DataHolder>())
{
    setObjectName("Form1_jejakPerubahan");
    ApplyConnectionSettings(data_->db1, *Form1_kunci);
    // Read only: no write statement, so the grid offers no change.
    qJejak_ = std::make_unique<fb::DataSet>(data_->db1, data_->transaksi1, data_->transaksi1);
    qJejak_->setObjectName("qJejak");
    dsJejak_ = new widgets::DataSource(qJejak_.get(), this);

    widgets::setFormFont(this, "Tahoma", 8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(Margin);
    layout->addWidget(viewTitleStrip(this, QStringLiteral(" ->> Jejak Perubahan"), btn_close));
    layout->addWidget(buildFilterStrip());
    lblPesan = new QLabel(this);
    lblPesan->setObjectName("lblPesan");
    lblPesan->setTextFormat(Qt::PlainText);
    lblPesan->setWordWrap(true);
    lblPesan->hide();
    layout->addWidget(lblPesan);
    gridJejak = new widgets::DBGrid(this);
    gridJejak->setObjectName("gridJejak");
    gridJejak->setColumns({column("WAKTU", "Waktu"), column("PEMAKAI", "Pemakai"),
                           column("WORKSTATION", "Workstation"), column("TABEL", "Tabel"), column("KUNCI", "Kunci"),
                           column("AKSI", "Aksi"), column("KOLOM", "Kolom"), column("NILAI_LAMA", "Nilai lama"),
                           column("NILAI_BARU", "Nilai baru"), column("ID", "No.", false)});
    gridJejak->setDataSource(dsJejak_);
    gridJejak->setExportName("jejak-perubahan");
    layout->addWidget(gridJejak, 1);
    connect(btn_close, &QToolButton::clicked, this, [this] { guard::guarded([&] { btn_closeClick(); }); });
}

// The grid goes before the dataset it shows; the connection closes last, rolling back the
// read transaction.
TForm1_jejakPerubahan::~TForm1_jejakPerubahan()
{
    delete gridJejak;
    delete dsJejak_;
    qJejak_.reset();
}

QWidget *TForm1_jejakPerubahan::buildFilterStrip()
{
    auto *strip = new QWidget(this);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    cbPemakai = new QComboBox(strip);
    cbPemakai->setObjectName("cbPemakai");
    cbPemakai->setMinimumWidth(140);
    cbTabel = new QComboBox(strip);
    cbTabel->setObjectName("cbTabel");
    cbTabel->addItem(EveryTable);
    for (const auto &[table, caption] : TrailedTables)
        cbTabel->addItem(QString::fromLatin1(caption), QString::fromLatin1(table));
    edKunci = new QLineEdit(strip);
    edKunci->setObjectName("edKunci");
    edKunci->setPlaceholderText(QStringLiteral("kunci baris memuat…"));
    const QDate today = QDate::currentDate();
    dtDari = new QDateEdit(today.addDays(-DefaultDays), strip);
    dtDari->setObjectName("dtDari");
    dtSampai = new QDateEdit(today, strip);
    dtSampai->setObjectName("dtSampai");
    for (QDateEdit *edit : {dtDari, dtSampai}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    const std::pair<const char *, QWidget *> labelled[] = {{"Pemakai:", cbPemakai}, {"Tabel:", cbTabel},
                                                            {"Kunci:", edKunci},     {"Dari:", dtDari},
                                                            {"Sampai:", dtSampai}};
    for (const auto &[caption, box] : labelled) {
        row->addWidget(new QLabel(QString::fromLatin1(caption), strip));
        row->addWidget(box);
    }
    row->addStretch(1);
    return strip;
}

void TForm1_jejakPerubahan::connectFilters()
{
    const auto reread = [this] { guard::guarded([&] { tampilkan(); }); };
    connect(cbPemakai, &QComboBox::currentIndexChanged, this, reread);
    connect(cbTabel, &QComboBox::currentIndexChanged, this, reread);
    connect(edKunci, &QLineEdit::editingFinished, this, reread);
    connect(dtDari, &QDateEdit::dateChanged, this, reread);
    connect(dtSampai, &QDateEdit::dateChanged, this, reread);
}

void TForm1_jejakPerubahan::FormShow()
{
    const QString problem = trailTableProblem(data_->db1, data_->transaksi1);
    trailUsable_ = problem.isEmpty();
    if (!trailUsable_) {
        lblPesan->setText(problem);
        lblPesan->show();
        for (QWidget *w : std::initializer_list<QWidget *>{cbPemakai, cbTabel, edKunci, dtDari, dtSampai, gridJejak})
            w->setEnabled(false);
        return;
    }
    fillUsers();
    tampilkan();
    connectFilters();
    gridJejak->setFocus(); // the list is what one reads (and exports) first
}

// The module's users as they are now; reading the names from the trail itself would mean
// reading all of it.
void TForm1_jejakPerubahan::fillUsers()
{
    fb::Query q(data_->db1, data_->transaksi1);
    q.setSql("select nama from employees where nama is not null order by nama");
    q.execute();
    QSignalBlocker quiet(cbPemakai);
    cbPemakai->clear();
    cbPemakai->addItem(EveryUser);
    for (int row = 0; row < q.rowCount(); ++row)
        cbPemakai->addItem(q.value(row, 0).toString(), q.value(row, 0));
    q.close();
}

TrailFilter TForm1_jejakPerubahan::currentFilter() const
{
    return {cbPemakai->currentIndex() > 0 ? cbPemakai->currentData().toString() : QString(),
            cbTabel->currentIndex() > 0 ? cbTabel->currentData().toString() : QString(), edKunci->text().trimmed(),
            dtDari->date(), dtSampai->date()};
}

void TForm1_jejakPerubahan::tampilkan()
{
    if (!trailUsable_)
        return;
    qJejak_->close();
    TrailReading(currentFilter()).applyTo(*qJejak_);
    qJejak_->open();
    showLimitNote();
}

void TForm1_jejakPerubahan::showLimitNote()
{
    const bool cut = qJejak_->rowCount() >= TrailReading::RowLimit;
    lblPesan->setText(cut ? QStringLiteral("Hanya %1 perubahan terbaru yang ditampilkan; persempit saringan untuk "
                                           "melihat yang lebih lama.")
                                .arg(TrailReading::RowLimit)
                          : QString());
    lblPesan->setVisible(cut);
}

void TForm1_jejakPerubahan::btn_closeClick()
{
    data_->db1.close();
    emit sendThroughPipe(QByteArrayLiteral("0"));
}
