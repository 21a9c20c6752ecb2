#pragma once

#include "ModuleView.h"

#include "TrailReading.h"

#include <memory>

class DataHolder;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
namespace fb {
class DataSet;
}
namespace widgets {
class DBGrid;
class DataSource;
} // namespace widgets

// "Jejak Perubahan": who changed which record or right, when, from which workstation, and
// the value before and after, newest first, filtered by user, table, key and a range of days;
// the grid exports what it shows as CSV. Read only, over a connection of its own. On a
// database whose trail table is missing or of another shape it says so, and how to add it.
class TForm1_jejakPerubahan : public ModuleView {
    Q_OBJECT
public:
    explicit TForm1_jejakPerubahan(QWidget *owner);
    ~TForm1_jejakPerubahan() override;

    void FormShow() override;
    // Reads the entries again for the filter boxes.
    void tampilkan();
    TrailFilter currentFilter() const;
    bool trailUsable() const { return trailUsable_; }
    fb::DataSet &qJejak() const { return *qJejak_; }

    QComboBox *cbPemakai = nullptr; // first item: every user
    QComboBox *cbTabel = nullptr;   // first item: every table
    QLineEdit *edKunci = nullptr;
    QDateEdit *dtDari = nullptr;
    QDateEdit *dtSampai = nullptr;
    QLabel *lblPesan = nullptr; // the trail's problem, or that only the newest rows are shown
    widgets::DBGrid *gridJejak = nullptr;
    QToolButton *btn_close = nullptr;

    void btn_closeClick();

private:
    QWidget *buildFilterStrip();
    void fillUsers();
    void connectFilters();
    void showLimitNote();

    std::unique_ptr<DataHolder> data_;
    std::unique_ptr<fb::DataSet> qJejak_;
    widgets::DataSource *dsJejak_ = nullptr;
    bool trailUsable_ = false;
};
