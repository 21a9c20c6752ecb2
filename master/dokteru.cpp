#include "dokteru.h"

#include "Instances.h"
#include "dmMaster.h"

#include "widgets/DBGrid.h"
#include "widgets/DataSetTableModel.h"
#include "widgets/GridTableView.h"
#include "widgets/ReadOnlyCellHint.h"

#include <QToolTip>

using widgets::DBNavigator;

namespace {

MaintenanceViewSettings dokterSettings()
{
    return {" ->> Dokter", ":/images/dokter.png", dataMaster->qDokter.get(), dataMaster->dsDokter,
            {DBNavigator::Insert, DBNavigator::Edit, DBNavigator::Post, DBNavigator::Cancel, DBNavigator::Refresh}};
}

} // namespace

TForm1_dokter::TForm1_dokter(QWidget *owner)
    : MaintenanceView(owner, dokterSettings())
{
    setObjectName("Form1_dokter");
    // No column list: one column per field of the select, titled with the field name.
    grid1 = makeGrid("grid1", {}, true, "nama");
    // The name is the row's key: a stored doctor's name cannot be changed in place. A tool
    // tip over it says why, and a note beside the cell when one types into it (not a
    // message box: it says why without stopping the typing).
    widgets::GridTableView *view = grid1->view();
    new widgets::ReadOnlyCellHint(
        view,
        [view](const QModelIndex &index) {
            return view->model()->headerData(index.column(), Qt::Horizontal).toString().compare(
                       QLatin1String("NAMA"), Qt::CaseInsensitive) == 0;
        },
        nameIsKeyNote());
    connect(grid1->view(), &widgets::GridTableView::readOnlyCellTyped, this, [this](const QModelIndex &index) {
        const QRect cell = grid1->view()->visualRect(index);
        QToolTip::showText(grid1->view()->viewport()->mapToGlobal(cell.bottomLeft()), nameIsKeyNote(),
                           grid1->view(), cell);
    });
}

QString TForm1_dokter::nameIsKeyNote()
{
    return QStringLiteral("Nama dokter adalah kunci baris dan tidak dapat diubah di sini. Untuk membetulkan "
                          "nama, tambahkan dokter dengan nama yang benar lalu hapus baris lama dengan Ctrl+Delete.");
}
