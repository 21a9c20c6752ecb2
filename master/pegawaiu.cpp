#include "pegawaiu.h"

#include "Instances.h"
#include "dmMaster.h"
#include "salinhaku.h"

#include "fb/DataSet.h"
#include "guard/Guard.h"

#include "widgets/DBNavigator.h"

#include <QFrame>
#include <QMessageBox>
#include <QPushButton>
#include <QLayout>

using widgets::ColumnKind;
using widgets::DBNavigator;
using widgets::GridColumn;

namespace {

MaintenanceViewSettings pegawaiSettings()
{
    return {" ->> Pemakai", ":/images/pemakai.png", dataMaster->qPemakai.get(), dataMaster->dspemakai,
            {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last, DBNavigator::Insert,
             DBNavigator::Delete, DBNavigator::Edit, DBNavigator::Post, DBNavigator::Cancel, DBNavigator::Refresh}};
}

GridColumn flag(const char *field, bool visible = true) { return fieldColumn(field, ColumnKind::Flag, visible); }

// Hidden columns stay in the dataset, so the write statements keep their values.
widgets::GridColumns pegawaiColumns()
{
    // KODE, ADM, KASIR, REPORT and BELI are hidden. PASSWD uses the Password column kind.
    return {
        fieldColumn("KODE", ColumnKind::Text, false),
        fieldColumn("NAMA"),
        fieldColumn("PASSWD", ColumnKind::Password),
        flag("ADM", false),
        flag("MASTER"),
        flag("BARANG"),
        flag("BOX"),
        flag("MANAJER"),
        flag("KASIR", false),
        flag("REPORT", false),
        flag("BELI", false),
        flag("PEMBELIAN"),
        flag("PENJUALAN"),
        flag("KEUANGAN"),
        flag("LAPORAN"),
        flag("SETTING"),
    };
}

} // namespace

TForm1_pegawai::TForm1_pegawai(QWidget *owner)
    : MaintenanceView(owner, pegawaiSettings())
{
    setObjectName("Form1_pegawai");
    // No search panel; after Refresh the row is found again by nama.
    grid1 = makeGrid("grid1", pegawaiColumns(), false, "nama");
    nav1->setFlat(true);
    // addWidget below moves the button from panelUtama1 into the title strip's layout.
    btn_salinHak = new QPushButton(QStringLiteral("Salin hak akses\u2026"), panelUtama1);
    btn_salinHak->setObjectName("btn_salinHak");
    // In the title strip: the work area keeps the grid and its navigator at the bottom.
    JvPanel2->layout()->addWidget(btn_salinHak);
    connect(btn_salinHak, &QPushButton::clicked, this, [this] { guard::guarded([&] { btn_salinHakClick(); }); });
    // The default returns true only when the dialog is accepted.
    runCopyDialog = [](TFormSalinHak &dialog) { return dialog.exec() == QDialog::Accepted; };
}

void TForm1_pegawai::btn_salinHakClick()
{
    fb::DataSet &ds = dataSet();
    // Only a stored row in Browse is used, so the KODE read below is the one in the database.
    if (!ds.isOpen() || ds.isEmpty() || ds.state() != fb::DataSet::State::Browse) {
        QMessageBox::information(this, QStringLiteral("Salin hak akses"),
                                 QStringLiteral("Pilih pemakai yang tersimpan dulu (simpan atau batalkan "
                                                "perubahan yang sedang dibuat)."));
        return;
    }
    fb::Database &db = dataMaster->db1;
    const UserFlags target = userFlags(db, ds.fieldValue("KODE").toInt());
    TFormSalinHak dialog(target, otherUsers(db, target.kode), this);
    // Nothing is stored when the dialog is not accepted or no source user is chosen.
    if (!runCopyDialog(dialog) || !dialog.source())
        return;
    copyRights(db, dialog.source()->kode, target.kode, dialog.flagsToCopy());
    // The refresh reads the row again so the grid shows the copied flags.
    ds.refresh();
}
