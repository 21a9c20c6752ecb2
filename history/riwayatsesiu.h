#pragma once

#include "ModuleView.h"

#include "SessionHistoryReading.h"

#include <memory>

class DataHolder;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;
class QToolButton;
namespace fb {
class BackgroundReader;
class Error;
} // namespace fb
namespace widgets {
class ReadRowsModel;
}

// Session history: who was signed in and when, from the session log, newest first, with
// filters by user and by a range of days and the number of sessions per user for them.
// Read only; the log is read off the window's thread on an attachment of its own, and a
// newer filter cancels the read of an older one on the server, so a log of years never
// holds the window. On a database whose log is missing or of another shape it says so and
// reads nothing else.
class TForm1_riwayatSesi : public ModuleView {
    Q_OBJECT
public:
    explicit TForm1_riwayatSesi(QWidget *owner);
    ~TForm1_riwayatSesi() override;

    void FormShow() override;
    // Reads the sessions and the counts again for the filter boxes; the grids show them
    // when the read is done.
    void tampilkan();
    SessionHistoryFilter currentFilter() const;
    bool logUsable() const { return logUsable_; }

    // What the grids show (SessionColumn; PEMAKAI, JUMLAH); a read is under way while
    // isReading(), the opening one included (whether the log is usable is known after it).
    const widgets::ReadRowsModel &sessions() const { return *sessions_; }
    const widgets::ReadRowsModel &counts() const { return *counts_; }
    bool isReading() const;

    QComboBox *cbPemakai = nullptr; // first item: every user
    QDateEdit *dtDari = nullptr;
    QDateEdit *dtSampai = nullptr;
    QLabel *lblPesan = nullptr;     // what is wrong with the log, when something is
    QTableView *gridSesi = nullptr;
    QTableView *gridJumlah = nullptr;
    QToolButton *btn_close = nullptr;

    void btn_closeClick();

private:
    QWidget *buildFilterStrip();
    QWidget *buildGrids();
    struct HistoryOpening {
        QString problem; // what is wrong with the log; nothing else is read then
        QStringList users;
        SessionHistoryRows rows;
    };
    void showOpening(const HistoryOpening &opening, const SessionHistoryFilter &filterRead);
    void readOpening();
    void connectFilters();
    void showRows(SessionHistoryRows rows);
    void showReadFailure(const fb::Error &error);

    std::unique_ptr<DataHolder> data_; // the connection settings the reads use
    widgets::ReadRowsModel *sessions_ = nullptr;
    widgets::ReadRowsModel *counts_ = nullptr;
    fb::BackgroundReader *reader_ = nullptr;
    bool logUsable_ = false;
    bool opened_ = false; // the opening read has come (the log's shape is known)
};
