#pragma once

#include "ModuleView.h"

#include "SessionHistoryQuery.h"

#include <memory>

class DataHolder;
class QComboBox;
class QDateEdit;
class QLabel;
class QToolButton;
namespace fb {
class DataSet;
}
namespace widgets {
class DBGrid;
class DataSource;
} // namespace widgets

// Session history: who was signed in and when, from the session log, newest first, with
// filters by user and by a range of days and the number of sessions per user for them.
// Read only, over a connection of its own. On a database whose log is missing or of
// another shape it says so and reads nothing else.
class TForm1_riwayatSesi : public ModuleView {
    Q_OBJECT
public:
    explicit TForm1_riwayatSesi(QWidget *owner);
    ~TForm1_riwayatSesi() override;

    void FormShow() override;
    // Reads the sessions and the counts again for the filter boxes.
    void tampilkan();
    SessionHistoryFilter currentFilter() const;
    bool logUsable() const { return logUsable_; }

    fb::DataSet &qSesi() const { return *qSesi_; }
    fb::DataSet &qJumlah() const { return *qJumlah_; }

    QComboBox *cbPemakai = nullptr; // first item: every user
    QDateEdit *dtDari = nullptr;
    QDateEdit *dtSampai = nullptr;
    QLabel *lblPesan = nullptr;     // what is wrong with the log, when something is
    widgets::DBGrid *gridSesi = nullptr;
    widgets::DBGrid *gridJumlah = nullptr;
    QToolButton *btn_close = nullptr;

    void btn_closeClick();

private:
    QWidget *buildFilterStrip();
    QWidget *buildGrids();
    void fillUsers();
    void connectFilters();

    std::unique_ptr<DataHolder> data_;
    std::unique_ptr<fb::DataSet> qSesi_;
    std::unique_ptr<fb::DataSet> qJumlah_;
    widgets::DataSource *dsSesi_ = nullptr;
    widgets::DataSource *dsJumlah_ = nullptr;
    bool logUsable_ = false;
};
