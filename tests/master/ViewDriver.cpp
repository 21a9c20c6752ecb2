/*
 * Builds and shows one maintenance view for a command number, then drives it through its
 * navigator, its grid or its vertical record grid, while collecting every message sent to the
 * guard's error sink in errors_. The constructor installs the sink before the view is made, so
 * errors raised while the view opens are caught too. The destructor destroys the view before
 * clearing the sink for the same reason. cellOf finds a field's cell on the current row, and type
 * and tick write through that cell's model, so a write is refused exactly where the data control
 * would refuse a user's typing.
 */
#include "ViewDriver.h"

#include "dokteru.h"
#include "masterPoliu.h"
#include "masterpuskesmasu.h"
#include "pegawaiu.h"

#include "fb/DataSet.h"
#include "guard/Guard.h"
#include "widgets/DBVerticalGrid.h"
#include "widgets/DataSetTableModel.h"
#include "widgets/RecordModel.h"

#include <QSignalSpy>
#include <QToolButton>
#include <stdexcept>

ViewDriver::ViewDriver(int commandNumber)
    : number_(commandNumber)
{
    guard::setErrorSink([this](const QString &message) { errors_ << message; });
    reopen();
}

ViewDriver::~ViewDriver()
{
    view_.reset();
    guard::setErrorSink({});
}

std::unique_ptr<MaintenanceView> ViewDriver::makeView(int commandNumber)
{
    std::unique_ptr<MaintenanceView> view;
    switch (commandNumber) {
    case 2: view = std::make_unique<TForm1_pegawai>(nullptr); break;
    case 3: view = std::make_unique<TForm1_masterPuskesmas>(nullptr); break;
    case 4: view = std::make_unique<TForm1_dokter>(nullptr); break;
    case 5: view = std::make_unique<TForm1_masterPoli>(nullptr); break;
    default: throw std::invalid_argument("no maintenance view for this number");
    }
    view->resize(900, 600);
    view->show();
    view->FormShow();
    return view;
}

void ViewDriver::reopen()
{
    // The old view is destroyed before the new one is made, so the two never exist at once.
    view_.reset();
    view_ = makeView(number_);
}

widgets::DBGrid *ViewDriver::grid() const { return view_->findChild<widgets::DBGrid *>("grid1"); }

bool ViewDriver::inEditMode() const
{
    // A grid in row-select mode is browsing, so it counts as editing only when whole-row selection
    // is off.
    if (auto *g = grid())
        return g->isEditing() && !g->rowSelect();
    return view_->findChild<widgets::DBVerticalGrid *>("DBGrid1")->isEditing();
}

QModelIndex ViewDriver::cellOf(const QString &field) const
{
    const int wanted = ds().fieldIndex(field);
    if (auto *g = grid()) {
        widgets::DataSetTableModel *m = g->model();
        // The data set's current row is mapped to the model's row, because the two can differ once
        // the search panel hides rows.
        const int row = m->modelRow(ds().currentRow());
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldIndex(c) == wanted)
                return m->index(row, c);
        return {};
    }
    widgets::RecordModel *m = view_->findChild<widgets::DBVerticalGrid *>("DBGrid1")->recordModel();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->fieldIndex(r) == wanted)
            return m->index(r, 0);
    return {};
}

bool ViewDriver::type(const QString &field, const QVariant &value)
{
    const QModelIndex cell = cellOf(field);
    // setData's false, for example in browse mode, becomes this method's result; an unknown field
    // gives an invalid cell and also false.
    return cell.isValid() && const_cast<QAbstractItemModel *>(cell.model())->setData(cell, value, Qt::EditRole);
}

bool ViewDriver::tick(const QString &field, bool ticked)
{
    const QModelIndex cell = cellOf(field);
    return cell.isValid()
        && const_cast<QAbstractItemModel *>(cell.model())
               ->setData(cell, ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void ViewDriver::answerDelete(bool ok)
{
    // Both the navigator and the data control get the same answer, since a delete can start from
    // either.
    view_->nav1->setDeleteConfirmation([ok] { return ok; });
    if (auto *g = grid())
        g->setDeleteConfirmation([ok] { return ok; });
    else
        view_->findChild<widgets::DBVerticalGrid *>("DBGrid1")->setDeleteConfirmation([ok] { return ok; });
}

QByteArrayList ViewDriver::close()
{
    QSignalSpy sent(view_.get(), &ModuleView::sendThroughPipe);
    view_->btn_close->click();
    QByteArrayList messages;
    for (const QList<QVariant> &args : sent)
        messages << args.at(0).toByteArray();
    return messages;
}
