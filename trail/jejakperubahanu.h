#pragma once

#include "ModuleView.h"

#include "TrailReading.h"

#include <memory>

class DataHolder;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
namespace fb {
class BackgroundReader;
class Error;
} // namespace fb
namespace widgets {
class ReadRowsModel;
}

// "Jejak Perubahan": who changed which record or right, when, from which workstation, and
// the value before and after, newest first, filtered by user, table, key and a range of days;
// the grid exports what it shows as CSV. The entries are read off the window's thread on an
// attachment of their own; a newer filter cancels the read of an older one on the server.
// On a database whose trail table is missing or of another shape it says so, and how to
// add it.
class TForm1_jejakPerubahan : public ModuleView {
    Q_OBJECT
public:
    explicit TForm1_jejakPerubahan(QWidget *owner);
    ~TForm1_jejakPerubahan() override;

    void FormShow() override;
    // Reads the entries again for the filter boxes; the grid shows them when the read is done.
    void tampilkan();
    TrailFilter currentFilter() const;
    bool trailUsable() const { return trailUsable_; }
    // The entries shown; a read is under way while isReading().
    const widgets::ReadRowsModel &entries() const { return *model_; }
    bool isReading() const;

    QComboBox *cbPemakai = nullptr; // first item: every user
    QComboBox *cbTabel = nullptr;   // first item: every table
    QLineEdit *edKunci = nullptr;
    QDateEdit *dtDari = nullptr;
    QDateEdit *dtSampai = nullptr;
    QLabel *lblPesan = nullptr; // the trail's problem, or that only the newest rows are shown
    QTableView *gridJejak = nullptr;
    QToolButton *btn_close = nullptr;

    void btn_closeClick();

private:
    QWidget *buildFilterStrip();
    struct TrailOpening {
        QString problem; // what is wrong with the trail table; nothing else is read then
        QStringList users;
        QList<QVariantList> rows;
    };
    void showOpening(const TrailOpening &opening, const TrailFilter &filterRead);
    void readOpening();
    void connectFilters();
    QTableView *buildGrid();
    void showEntries(QList<QVariantList> rows);
    void showReadFailure(const fb::Error &error);

    std::unique_ptr<DataHolder> data_; // the connection settings the reads use
    widgets::ReadRowsModel *model_ = nullptr;
    fb::BackgroundReader *reader_ = nullptr;
    bool trailUsable_ = false;
    bool opened_ = false; // the opening read has come (the log's shape is known)
};
