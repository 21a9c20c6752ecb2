#include "jejakperubahanu.h"

#include "TrailShape.h"

#include "DataHolder.h"
#include "Instances.h"
#include "ReadViewParts.h"
#include "kunciu.h"

#include "fb/BackgroundReader.h"
#include "guard/Guard.h"
#include "widgets/ChoiceList.h"
#include "widgets/FormFont.h"
#include "widgets/ReadRowsGrid.h"
#include "widgets/ReadRowsModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int DefaultDays = 30;
const QString EveryUser = QStringLiteral("(semua pemakai)");
const QString EveryTable = QStringLiteral("(semua tabel)");
// The tables whose changes are recorded, with the names the staff know them by.
const std::pair<const char *, const char *> TrailedTables[] = {
    {"EMPLOYEES", "Pemakai"}, {"DOKTER", "Dokter"}, {"M_POLI", "Poli"}, {"PUSKESMAS", "Puskesmas"}};
// The titles of the columns TrailReading reads, in its order; the entry's number last,
// hidden in the grid and so left out of its export.
const QStringList ColumnTitles = {"Waktu", "Pemakai", "Workstation", "Tabel", "Kunci",
                                  "Aksi",  "Kolom",   "Nilai lama",  "Nilai baru", "No."};
constexpr int TrailRead = 0; // the reader's one channel: a newer filter supersedes an older
const QString ReadingText = QStringLiteral("Membaca jejak perubahan\u2026");

} // namespace

TForm1_jejakPerubahan::TForm1_jejakPerubahan(QWidget *owner)
    : ModuleView(owner)
    , data_(std::make_unique<DataHolder>())
{
    setObjectName("Form1_jejakPerubahan");
    ApplyConnectionSettings(data_->db1, *Form1_kunci);
    reader_ = new fb::BackgroundReader(this);

    widgets::setFormFont(this, "Tahoma", 8);
    QVBoxLayout *layout = readViewLayout(this, QStringLiteral(" ->> Jejak Perubahan"), btn_close);
    layout->addWidget(buildFilterStrip());
    lblPesan = addMessageLine(*layout, this);
    layout->addWidget(buildGrid(), 1);
    connect(btn_close, &QToolButton::clicked, this, [this] { guard::guarded([&] { btn_closeClick(); }); });
}

// The reader, a child, goes with the view and cancels a read still under way.
TForm1_jejakPerubahan::~TForm1_jejakPerubahan() = default;

QTableView *TForm1_jejakPerubahan::buildGrid()
{
    model_ = new widgets::ReadRowsModel(ColumnTitles);
    gridJejak = widgets::readRowsGrid(this, "gridJejak", model_, QStringLiteral("jejak-perubahan"));
    gridJejak->setColumnHidden(int(ColumnTitles.size()) - 1, true);
    return gridJejak;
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
    const DayRange days = dayRangeEdits(strip, DefaultDays);
    dtDari = days.from;
    dtSampai = days.to;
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

// Everything the view needs at its opening comes in one read off the window's thread, on
// one attachment: whether the trail is usable, the module's users as they are now (reading
// the names from the trail itself would mean reading all of it) and the entries.
void TForm1_jejakPerubahan::FormShow()
{
    widgets::fillChoices(*cbPemakai, EveryUser, QStringList{});
    readOpening();
    connectFilters();
    gridJejak->setFocus(); // the list is what one reads (and exports) first
}

// Also what a change of a filter reads while no opening read has succeeded yet (the server
// was away when the view opened): a failed read is never the view's last.
void TForm1_jejakPerubahan::readOpening()
{
    say(*lblPesan, ReadingText);
    const TrailFilter filter = currentFilter();
    const TrailReading reading(filter);
    reader_->request<TrailOpening>(
        data_->db1, TrailRead,
        [reading](fb::ReadContext &c) {
            TrailOpening opening;
            opening.problem = trailTableProblem(c.db, c.transaction);
            if (opening.problem.isEmpty()) {
                opening.users = widgets::readChoices(
                    c.db, c.transaction, "select nama from employees where nama is not null order by nama");
                opening.rows = reading.read(c.db, c.transaction);
            }
            return opening;
        },
        [this, filter](const TrailOpening &opening) { showOpening(opening, filter); },
        [this](const fb::Error &error) { showReadFailure(error); });
}

void TForm1_jejakPerubahan::showOpening(const TrailOpening &opening, const TrailFilter &filterRead)
{
    opened_ = true;
    trailUsable_ = opening.problem.isEmpty();
    if (!trailUsable_) {
        sayUnusable(*lblPesan, opening.problem, {cbPemakai, cbTabel, edKunci, dtDari, dtSampai, gridJejak});
        return;
    }
    widgets::fillChoices(*cbPemakai, EveryUser, opening.users);
    showEntries(opening.rows);
    if (currentFilter() != filterRead) // changed while the opening read ran
        tampilkan();
}

TrailFilter TForm1_jejakPerubahan::currentFilter() const
{
    return {cbPemakai->currentIndex() > 0 ? cbPemakai->currentData().toString() : QString(),
            cbTabel->currentIndex() > 0 ? cbTabel->currentData().toString() : QString(), edKunci->text().trimmed(),
            dtDari->date(), dtSampai->date()};
}

bool TForm1_jejakPerubahan::isReading() const { return reader_->isReading(TrailRead); }

void TForm1_jejakPerubahan::tampilkan()
{
    if (!opened_) {
        readOpening();
        return;
    }
    if (!trailUsable_)
        return;
    say(*lblPesan, ReadingText);
    const TrailReading reading(currentFilter());
    reader_->request<QList<QVariantList>>(
        data_->db1, TrailRead, [reading](fb::ReadContext &c) { return reading.read(c.db, c.transaction); },
        [this](const QList<QVariantList> &rows) { showEntries(rows); },
        [this](const fb::Error &error) { showReadFailure(error); });
}

void TForm1_jejakPerubahan::showEntries(QList<QVariantList> rows)
{
    const bool cut = rows.size() >= TrailReading::RowLimit;
    model_->setRows(std::move(rows));
    gridJejak->resizeColumnsToContents();
    const QString cutNotice =
        QStringLiteral("Hanya %1 perubahan terbaru yang ditampilkan; persempit saringan untuk "
                       "melihat yang lebih lama.");
    say(*lblPesan, cut ? cutNotice.arg(TrailReading::RowLimit) : QString());
}

// Said in the view rather than in a box: the read ended while the clerk may be doing
// something else, and the next change of a filter reads again.
void TForm1_jejakPerubahan::showReadFailure(const fb::Error &error)
{
    model_->clear();
    say(*lblPesan, QStringLiteral("Jejak perubahan tidak dapat dibaca:\n") + guard::messageOf(error));
}

void TForm1_jejakPerubahan::btn_closeClick()
{
    data_->db1.close();
    emit sendThroughPipe(QByteArrayLiteral("0"));
}
