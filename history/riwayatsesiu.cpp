#include "riwayatsesiu.h"

#include "SessionLogShape.h"

#include "DataHolder.h"
#include "ReadViewParts.h"
#include "Instances.h"
#include "kunciu.h"
#include "zqu111.h"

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
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int DefaultDays = 30;
const QString EveryUser = QStringLiteral("(semua pemakai)");
const QString ReadingText = QStringLiteral("Membaca riwayat sesi\u2026");
constexpr int RowsRead = 0; // the reader's one channel: a newer filter supersedes an older read

} // namespace

TForm1_riwayatSesi::TForm1_riwayatSesi(QWidget *owner)
    : ModuleView(owner)
    , data_(std::make_unique<DataHolder>())
{
    setObjectName("Form1_riwayatSesi");
    ApplyConnectionSettings(data_->db1, *Form1_kunci);
    reader_ = new fb::BackgroundReader(this);

    widgets::setFormFont(this, "Tahoma", 8);
    QVBoxLayout *layout = readViewLayout(this, QStringLiteral(" ->> Riwayat Sesi"), btn_close);
    layout->addWidget(buildFilterStrip());
    lblPesan = addMessageLine(*layout, this);
    layout->addWidget(buildGrids(), 1);
    connect(btn_close, &QToolButton::clicked, this, [this] { guard::guarded([&] { btn_closeClick(); }); });
}

// The reader, a child, goes with the view and cancels a read still under way.
TForm1_riwayatSesi::~TForm1_riwayatSesi() = default;

QWidget *TForm1_riwayatSesi::buildFilterStrip()
{
    auto *strip = new QWidget(this);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    cbPemakai = new QComboBox(strip);
    cbPemakai->setObjectName("cbPemakai");
    cbPemakai->setMinimumWidth(160);
    const DayRange days = dayRangeEdits(strip, DefaultDays);
    dtDari = days.from;
    dtSampai = days.to;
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
    // The titles of SessionColumn, in its order; the session's code is kept hidden.
    sessions_ = new widgets::ReadRowsModel({"Pemakai", "Mulai", "Selesai", "Durasi", "Status", "Kode"});
    gridSesi = widgets::readRowsGrid(area, "gridSesi", sessions_, QStringLiteral("riwayat-sesi"));
    gridSesi->setColumnHidden(LogKode, true);
    counts_ = new widgets::ReadRowsModel({"Pemakai", "Jumlah sesi"});
    gridJumlah = widgets::readRowsGrid(area, "gridJumlah", counts_, QStringLiteral("jumlah-sesi"));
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

// Everything the view needs at its opening comes in one read off the window's thread, on
// one attachment: whether the log is usable, its users (a user removed since still has
// sessions, so they come from the log, which means reading all of it) and the rows.
void TForm1_riwayatSesi::FormShow()
{
    widgets::fillChoices(*cbPemakai, EveryUser, QStringList{});
    readOpening();
    connectFilters();
    gridSesi->setFocus(); // the list is what one reads (and exports) first
}

// Also what a change of a filter reads while no opening read has succeeded yet (the server
// was away when the view opened): a failed read is never the view's last.
void TForm1_riwayatSesi::readOpening()
{
    say(*lblPesan, ReadingText);
    const SessionHistoryFilter filter = currentFilter();
    const SessionHistoryReading reading(filter);
    reader_->request<HistoryOpening>(
        data_->db1, RowsRead,
        [reading](fb::ReadContext &c) {
            HistoryOpening opening;
            opening.problem = sessionLogShapeProblem(c.db, c.transaction);
            if (opening.problem.isEmpty()) {
                opening.users = readSessionUsers(c.db, c.transaction);
                opening.rows = reading.read(c.db, c.transaction);
            }
            return opening;
        },
        [this, filter](const HistoryOpening &opening) { showOpening(opening, filter); },
        [this](const fb::Error &error) { showReadFailure(error); });
}

void TForm1_riwayatSesi::showOpening(const HistoryOpening &opening, const SessionHistoryFilter &filterRead)
{
    opened_ = true;
    logUsable_ = opening.problem.isEmpty();
    if (!logUsable_) {
        sayUnusable(*lblPesan, opening.problem, {cbPemakai, dtDari, dtSampai, gridSesi, gridJumlah});
        return;
    }
    widgets::fillChoices(*cbPemakai, EveryUser, opening.users);
    showRows(opening.rows);
    if (currentFilter() != filterRead) // changed while the opening read ran
        tampilkan();
}

SessionHistoryFilter TForm1_riwayatSesi::currentFilter() const
{
    const QString ownSession = Form111 ? Form111->storageUmum.value("log_pemakai").toString() : QString();
    return {cbPemakai->currentIndex() > 0 ? cbPemakai->currentData().toString() : QString(), dtDari->date(),
            dtSampai->date(), ownSession};
}

bool TForm1_riwayatSesi::isReading() const { return reader_->isReading(RowsRead); }

void TForm1_riwayatSesi::tampilkan()
{
    if (!opened_) {
        readOpening();
        return;
    }
    if (!logUsable_)
        return;
    say(*lblPesan, ReadingText);
    const SessionHistoryReading reading(currentFilter());
    reader_->request<SessionHistoryRows>(
        data_->db1, RowsRead, [reading](fb::ReadContext &c) { return reading.read(c.db, c.transaction); },
        [this](const SessionHistoryRows &rows) { showRows(rows); },
        [this](const fb::Error &error) { showReadFailure(error); });
}

void TForm1_riwayatSesi::showRows(SessionHistoryRows rows)
{
    const bool cut = rows.sessions.size() >= SessionHistoryReading::RowLimit;
    sessions_->setRows(std::move(rows.sessions));
    counts_->setRows(std::move(rows.counts));
    gridSesi->resizeColumnsToContents();
    const QString cutNotice =
        QStringLiteral("Hanya %1 sesi terbaru yang ditampilkan; jumlah sesi menghitung semuanya. "
                       "Persempit saringan untuk melihat yang lebih lama.");
    say(*lblPesan, cut ? cutNotice.arg(SessionHistoryReading::RowLimit) : QString());
}

// Said in the view rather than in a box: the read ended while the clerk may be doing
// something else, and the next change of a filter reads again.
void TForm1_riwayatSesi::showReadFailure(const fb::Error &error)
{
    sessions_->clear();
    counts_->clear();
    say(*lblPesan, QStringLiteral("Riwayat sesi tidak dapat dibaca:\n") + guard::messageOf(error));
}

void TForm1_riwayatSesi::btn_closeClick()
{
    data_->db1.close();
    emit sendThroughPipe(QByteArrayLiteral("0"));
}
