/*
 * Master Puskesmas view: the PUSKESMAS dataset shown as a vertical grid, editable at once. The
 * navigator offers only Edit, Post, Cancel and Refresh, so no row can be added or removed here.
 */
#include "masterpuskesmasu.h"

#include "Instances.h"
#include "dmMaster.h"

using widgets::ColumnKind;
using widgets::DBNavigator;

namespace {

MaintenanceViewSettings puskesmasSettings()
{
    return {" ->> MASTER PUSKESMAS", ":/images/puskesmas.png", dataMaster->qPuskesmas.get(), dataMaster->dsPuskesmas,
            {DBNavigator::Edit, DBNavigator::Post, DBNavigator::Cancel, DBNavigator::Refresh}};
}

} // namespace

TForm1_masterPuskesmas::TForm1_masterPuskesmas(QWidget *owner)
    : MaintenanceView(owner, puskesmasSettings())
{
    setObjectName("Form1_masterPuskesmas");
    // makeVerticalGrid takes no relocation key, so Refresh does not look for the row again.
    // ADL_AKTIF is drawn as a check box.
    DBGrid1 = makeVerticalGrid("DBGrid1", {fieldColumn("ID_PUSKESMAS"), fieldColumn("NAMA"), fieldColumn("DESA"),
                                           fieldColumn("KECAMATAN"), fieldColumn("KOTA"), fieldColumn("PROP"),
                                           fieldColumn("ADL_AKTIF", ColumnKind::Flag)});
}
