/*
 * Master Poli view: the M_POLI dataset of the master data module in a grid with a search box,
 * offering Insert, Delete, Edit, Post, Cancel and Refresh.
 */
#include "masterPoliu.h"

#include "Instances.h"
#include "dmMaster.h"

using widgets::DBNavigator;

namespace {

MaintenanceViewSettings masterPoliSettings()
{
    return {" ->> Master Poli", ":/images/poli.png", dataMaster->qMasterPoli.get(), dataMaster->dsMasterPoli,
            {DBNavigator::Insert, DBNavigator::Delete, DBNavigator::Edit, DBNavigator::Post, DBNavigator::Cancel,
             DBNavigator::Refresh}};
}

} // namespace

TForm1_masterPoli::TForm1_masterPoli(QWidget *owner)
    : MaintenanceView(owner, masterPoliSettings())
{
    setObjectName("Form1_masterPoli");
    // ID_POLI is hidden but stays in the dataset; after Refresh the row is found again by id_poli.
    grid1 = makeGrid("grid1", {fieldColumn("ID_POLI", widgets::ColumnKind::Text, false), fieldColumn("POLI")}, true, "id_poli");
}
