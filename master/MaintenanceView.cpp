#include "MaintenanceView.h"

#include "Instances.h"
#include "UnsavedRow.h"
#include "dmMaster.h"

#include "fb/DataSet.h"
#include "fb/Database.h"
#include "guard/Guard.h"
#include "widgets/DBGrid.h"
#include "widgets/GridTableView.h"
#include "widgets/DBVerticalGrid.h"
#include "widgets/DataSource.h"
#include "widgets/FormFont.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using widgets::DBNavigator;

namespace {

constexpr int Margin = 3;
constexpr int StripHeight = 70;
constexpr int ColumnWidth = 70;
constexpr int IconSize = 64;

QFrame *makePanel(QWidget *parent, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

// The view's title (" ->> Master Poli") as the base of an export's file name ("master-poli").
QString exportNameOf(const QString &caption)
{
    QString name = caption;
    name.remove(QStringLiteral("->>"));
    return name.trimmed().toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

// Database errors caught by the grid and the navigator go to the standard error report.
void reportStandardError(const QString &message) { guard::showStandardError(message); }

} // namespace

MaintenanceView::MaintenanceView(QWidget *owner, const MaintenanceViewSettings &settings)
    : ModuleView(owner)
    , dataSet_(settings.dataSet)
    , dataSource_(settings.dataSource)
{
    widgets::setFormFont(this, "Tahoma", 8);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(Margin);
    buildTitleStrip(settings.caption, settings.iconPath);
    layout->addWidget(JvPanel2);
    auto *body = new QHBoxLayout;
    body->setSpacing(Margin);
    buildMenuColumn();
    buildWorkArea();
    body->addWidget(panelMenu);
    body->addWidget(panelUtama, 1);
    layout->addLayout(body, 1);

    nav1->setVisibleButtons(settings.buttons);
    nav1->setDataSource(dataSource_);
    connect(nav1, &DBNavigator::clicked, this, [this](int button) { guard::guarded([&] { nav1Click(button); }); });
    connect(btn_close, &QToolButton::clicked, this, [this] { guard::guarded([&] { btn_closeClick(); }); });
}

void MaintenanceView::buildTitleStrip(const QString &caption, const QString &iconPath)
{
    JvPanel2 = makePanel(this, "JvPanel2");
    JvPanel2->setFixedHeight(StripHeight);
    auto *strip = new QHBoxLayout(JvPanel2);
    strip->setContentsMargins(0, 0, Margin, 0);
    strip->setSpacing(Margin);
    strip->addSpacing(ColumnWidth);
    auto *icon = new QLabel(JvPanel2);
    icon->setObjectName("JvImage1");
    icon->setFixedSize(IconSize, IconSize);
    icon->setPixmap(QPixmap(iconPath).scaled(IconSize, IconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    strip->addWidget(icon, 0, Qt::AlignVCenter);
    JvLabel2 = new QLabel(caption, JvPanel2);
    JvLabel2->setObjectName("JvLabel2");
    QFont title("Calibri");
    title.setBold(true);
    title.setPixelSize(21);
    JvLabel2->setFont(title);
    JvLabel2->setAttribute(Qt::WA_TranslucentBackground);
    strip->addWidget(JvLabel2, 1, Qt::AlignVCenter);
}

void MaintenanceView::buildMenuColumn()
{
    panelMenu = makePanel(this, "panelMenu");
    panelMenu->setFixedWidth(ColumnWidth);
    auto *column = new QVBoxLayout(panelMenu);
    column->setContentsMargins(0, Margin, 0, Margin);
    column->addStretch(1);
    btn_close = new QToolButton(panelMenu);
    btn_close->setObjectName("btn_close");
    btn_close->setFixedSize(IconSize, IconSize);
    btn_close->setIcon(QIcon(":/images/close.png"));
    btn_close->setIconSize(QSize(IconSize - 8, IconSize - 8));
    btn_close->setCursor(Qt::PointingHandCursor);
    btn_close->setToolTip("close");
    btn_close->setStyleSheet("QToolButton#btn_close { border: 1px solid palette(midlight); border-radius: 2px; }");
    column->addWidget(btn_close, 0, Qt::AlignHCenter);
}

void MaintenanceView::buildWorkArea()
{
    panelUtama = makePanel(this, "panelUtama");
    auto *area = new QVBoxLayout(panelUtama);
    area->setContentsMargins(Margin, Margin, Margin, Margin);
    panelUtama1 = new QFrame(panelUtama);
    panelUtama1->setObjectName("panelUtama1");
    area->addWidget(panelUtama1);
    auto *inner = new QVBoxLayout(panelUtama1);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    nav1 = new DBNavigator(panelUtama1);
    nav1->setObjectName("nav1");
    nav1->setErrorReporter(reportStandardError);
    inner->addWidget(nav1);
}

void MaintenanceView::placeDataControl(QWidget *control)
{
    control->setParent(panelUtama1);
    static_cast<QVBoxLayout *>(panelUtama1->layout())->insertWidget(0, control, 1);
}

widgets::DBGrid *MaintenanceView::makeGrid(const char *name, const widgets::GridColumns &columns, bool searchPanel,
                                           const QString &relocateKey)
{
    grid_ = new widgets::DBGrid(panelUtama1);
    grid_->setObjectName(name);
    grid_->setErrorReporter(reportStandardError);
    grid_->setColumns(columns);
    grid_->setDataSource(dataSource_);
    grid_->setSearchPanelVisible(searchPanel);
    grid_->setExportName(exportNameOf(JvLabel2->text()));
    relocateKey_ = relocateKey;
    setEditMode(false);
    placeDataControl(grid_);
    takeRowKeys();
    return grid_;
}

widgets::DBVerticalGrid *MaintenanceView::makeVerticalGrid(const char *name, const widgets::GridColumns &fields)
{
    verticalGrid_ = new widgets::DBVerticalGrid(panelUtama1);
    verticalGrid_->setObjectName(name);
    verticalGrid_->setErrorReporter(reportStandardError);
    verticalGrid_->setFields(fields);
    verticalGrid_->setDataSource(dataSource_);
    verticalGrid_->setExportName(exportNameOf(JvLabel2->text()));
    setEditMode(true);
    placeDataControl(verticalGrid_);
    return verticalGrid_;
}

void MaintenanceView::FormShow()
{
    guard::guarded([&] { bukaData(); });
    focusDataControl(true);
}

// Insert and Esc in the grid are the navigator's Insert and Cancel, where it offers them,
// so the view switches modes exactly as for a click.
void MaintenanceView::takeRowKeys()
{
    connect(grid_, &widgets::DBGrid::insertRequested, this, [this] {
        if (nav1->isButtonVisible(DBNavigator::Insert))
            nav1->press(DBNavigator::Insert);
    });
    connect(grid_, &widgets::DBGrid::cancelRequested, this, [this] {
        if (nav1->isButtonVisible(DBNavigator::Cancel))
            nav1->press(DBNavigator::Cancel);
    });
}

// The keyboard starts in the data control: on showing, in the search box where there is
// one; after a navigator button, in the grid itself, so that typing after Insert goes
// into the new row.
void MaintenanceView::focusDataControl(bool searchFirst)
{
    if (grid_) {
        if (searchFirst && grid_->isSearchPanelVisible())
            grid_->searchBox()->setFocus(Qt::OtherFocusReason);
        else
            grid_->view()->setFocus(Qt::OtherFocusReason);
    } else if (verticalGrid_) {
        verticalGrid_->setFocus(Qt::OtherFocusReason);
        if (QWidget *editor = verticalGrid_->indexWidget(verticalGrid_->currentIndex()))
            editor->setFocus(Qt::OtherFocusReason);
    }
}

void MaintenanceView::bukaData()
{
    dataMaster->db1.close();
    dataSet_->open();
}

void MaintenanceView::nav1Click(int button)
{
    if (button == DBNavigator::Insert || button == DBNavigator::Edit)
        setEditMode(true);
    else if (button == DBNavigator::Refresh)
        refreshAndRelocate();
    focusDataControl(false);
}

// Browse mode for a grid is row select without editing; the vertical grid only loses
// editing. Nothing else about the controls changes between the modes.
void MaintenanceView::setEditMode(bool on)
{
    if (grid_) {
        grid_->setEditing(on);
        grid_->setRowSelect(!on);
    }
    if (verticalGrid_)
        verticalGrid_->setEditing(on);
}

// The key is read after the navigator's own refresh, so a row renamed just now is found
// again by its new name. No match leaves the cursor on the first row.
void MaintenanceView::refreshAndRelocate()
{
    const bool relocate = !relocateKey_.isEmpty() && dataSet_->isOpen() && !dataSet_->isEmpty();
    const QString key = relocate ? dataSet_->fieldText(relocateKey_) : QString();
    setEditMode(false);
    bukaData();
    if (relocate)
        dataSet_->locate(relocateKey_, key);
}

bool MaintenanceView::mayLeave()
{
    dataSource_->updateRecord(); // what is still in an open editor counts as typed
    return settleUnsavedRow(*dataSet_, this);
}

void MaintenanceView::leaveUnattended()
{
    dataSource_->updateRecord();
    settleUnsavedRowUnattended(*dataSet_);
}

void MaintenanceView::rememberPlace()
{
    placeRemembered_ = !relocateKey_.isEmpty() && dataSet_->isOpen() && !dataSet_->isEmpty();
    rememberedKey_ = placeRemembered_ ? dataSet_->fieldText(relocateKey_) : QString();
}

void MaintenanceView::reopenData()
{
    if (dataSet_->isOpen())
        return;
    setEditMode(false);
    dataSet_->open();
    if (placeRemembered_)
        dataSet_->locate(relocateKey_, rememberedKey_);
    placeRemembered_ = false;
    focusDataControl(false);
}

void MaintenanceView::btn_closeClick()
{
    if (!mayLeave())
        return;
    dataMaster->db1.close(); // the row has been stored or dropped as answered
    emit sendThroughPipe("0");
}
