/*
 * Dialog for copying privilege flags from one user to another. The table has one row per entry of
 * privilegeFlags and four columns: flag name, the target's value, the source's value and a copy
 * tick. Combo box indexes follow others_, and table rows follow privilegeFlags, so an index or row
 * number maps straight back to them. Choosing a user runs showSource. Salin runs confirmAndAccept,
 * which accepts only after a Ya. The caller then reads source and flagsToCopy.
 */
#include "salinhaku.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Only the ItemIsEnabled flag is set: the shown values can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

TFormSalinHak::TFormSalinHak(const UserFlags &target, const QList<UserFlags> &others, QWidget *parent)
    : QDialog(parent)
    , target_(target)
    , others_(others)
{
    setObjectName("FormSalinHak");
    setWindowTitle(QStringLiteral("Salin hak akses"));
    auto *layout = new QVBoxLayout(this);
    // Plain text, so a user name is shown exactly as stored.
    auto *intro = new QLabel(QStringLiteral("Salin hak akses ke %1 dari:").arg(target.nama), this);
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);
    cbSumber = new QComboBox(this);
    cbSumber->setObjectName("cbSumber");
    // Each entry carries the user's kode as its item data.
    for (const UserFlags &user : others_)
        cbSumber->addItem(user.nama, user.kode);
    // Nobody is chosen at first: a stray Enter must not copy the first user's rights.
    cbSumber->setPlaceholderText(QStringLiteral("(pilih pemakai)"));
    // Index -1 makes source() return null and keeps Salin disabled until a user is picked.
    cbSumber->setCurrentIndex(-1);
    layout->addWidget(cbSumber);

    tabelHak = new QTableWidget(int(privilegeFlags().size()), 4, this);
    tabelHak->setObjectName("tabelHak");
    // The source column's heading stays empty until a user is chosen.
    tabelHak->setHorizontalHeaderLabels({QStringLiteral("Hak"), target.nama, QString(), QStringLiteral("Salin")});
    tabelHak->verticalHeader()->hide();
    // The two users' columns share the room the flag names and the ticks leave; the dialog
    // is made wide enough for a long name to head its column whole (widthForNames).
    QHeaderView *header = tabelHak->horizontalHeader();
    // Every column stretches except the flag and copy columns, which fit their contents.
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(FlagColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(CopyColumn, QHeaderView::ResizeToContents);
    for (int row = 0; row < privilegeFlags().size(); ++row) {
        const QString &flag = privilegeFlags().at(row);
        tabelHak->setItem(row, FlagColumn, readOnlyItem(flag));
        tabelHak->setItem(row, TargetColumn, readOnlyItem(flagText(target.flags.value(flag))));
        // Each row gets an empty source item now, so showSource can set its text without creating
        // one.
        tabelHak->setItem(row, SourceColumn, readOnlyItem(QString()));
        auto *copy = new QTableWidgetItem;
        copy->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tabelHak->setItem(row, CopyColumn, copy);
    }
    layout->addWidget(tabelHak, 1);

    tombol = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    tombol->setObjectName("tombol");
    tombol->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Salin"));
    // Salin gives up the default role and Batal takes it, so Enter cancels the dialog.
    tombol->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    tombol->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Batal"));
    tombol->button(QDialogButtonBox::Cancel)->setDefault(true);
    connect(tombol, &QDialogButtonBox::accepted, this, &TFormSalinHak::confirmAndAccept);
    connect(tombol, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(tombol);

    // currentIndexChanged fires only on a change, so showSource is also called once to set up the
    // empty state.
    connect(cbSumber, &QComboBox::currentIndexChanged, this, &TFormSalinHak::showSource);
    showSource();
    // The dialog is at least 460 wide and 440 high.
    resize(std::max(DesignedWidth, widthForNames()), 440);
}

// The width at which both users' columns hold the target's name and the longest other
// name as their headings, within the screen's free width.
int TFormSalinHak::widthForNames()
{
    QHeaderView *header = tabelHak->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    int widestName = metrics.horizontalAdvance(target_.nama);
    for (const UserFlags &user : others_)
        widestName = std::max(widestName, metrics.horizontalAdvance(user.nama));
    // The margin counts once per side, plus 4. For example, a widest name of 120 px with a 4 px
    // margin gives 120 + 8 + 4 = 132.
    const int nameColumn = widestName + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    // These two columns are sized to their contents first, so their section sizes can be added
    // below.
    tabelHak->resizeColumnToContents(FlagColumn);
    tabelHak->resizeColumnToContents(CopyColumn);
    // Both name columns are counted, plus the frame on each side and room for a vertical scroll
    // bar.
    const int table = header->sectionSize(FlagColumn) + header->sectionSize(CopyColumn) + 2 * nameColumn
                      + 2 * tabelHak->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tabelHak);
    const QMargins margins = layout()->contentsMargins();
    const int wanted = table + margins.left() + margins.right();
    const QScreen *screen = this->screen();
    // The width is capped at the screen's available width; with no screen it is not capped.
    return screen ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

const UserFlags *TFormSalinHak::source() const
{
    const int index = cbSumber->currentIndex();
    // Index -1, or any index outside others_, gives null.
    return index >= 0 && index < others_.size() ? &others_.at(index) : nullptr;
}

// A newly chosen user's flags go beside the target's; the ones that differ are ticked.
void TFormSalinHak::showSource()
{
    const UserFlags *from = source();
    tabelHak->horizontalHeaderItem(SourceColumn)->setText(from ? from->nama : QString());
    for (int row = 0; row < privilegeFlags().size(); ++row) {
        const QString &flag = privilegeFlags().at(row);
        const QVariant value = from ? from->flags.value(flag) : QVariant();
        tabelHak->item(row, SourceColumn)->setText(from ? flagText(value) : QString());
        // With no source chosen, every row is unticked. Otherwise a row is ticked when
        // sameStoredFlag finds the two stored values unequal.
        const bool differs = from && !sameStoredFlag(value, target_.flags.value(flag));
        tabelHak->item(row, CopyColumn)->setCheckState(differs ? Qt::Checked : Qt::Unchecked);
    }
    // Salin is enabled only while a source user is chosen.
    tombol->button(QDialogButtonBox::Ok)->setEnabled(from != nullptr);
}

QString TFormSalinHak::changeSummary() const
{
    const UserFlags *from = source();
    return from ? rightsChangeSummary(target_, *from, flagsToCopy()) : QString();
}

// The person sees what changes on whom before anything is stored; Tidak is the default.
void TFormSalinHak::confirmAndAccept()
{
    // Without a source there is nothing to copy, and the dialog stays open.
    if (!source())
        return;
    const QString summary = changeSummary();
    if (summary.isEmpty()) {
        accept(); // nothing changes: nothing to ask
        return;
    }
    QMessageBox box(QMessageBox::Question, windowTitle(), summary + QStringLiteral("\n\nSimpan perubahan ini?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("copyRightsConfirmation");
    // Plain text, so names in the summary are shown exactly as stored.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ya"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Tidak"));
    // No is the default, so a stray Enter stores nothing.
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() == QMessageBox::Yes)
        accept();
}

bool TFormSalinHak::chooseSource(const QString &nama)
{
    // An exact match on the display name; when names repeat, findText returns the first.
    const int index = cbSumber->findText(nama, Qt::MatchExactly);
    if (index < 0)
        return false;
    cbSumber->setCurrentIndex(index);
    return true;
}

int TFormSalinHak::rowOf(const QString &flag) const { return int(privilegeFlags().indexOf(flag)); }

void TFormSalinHak::setTicked(const QString &flag, bool ticked)
{
    const int row = rowOf(flag);
    // A flag that is not in privilegeFlags is ignored.
    if (row >= 0)
        tabelHak->item(row, CopyColumn)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QStringList TFormSalinHak::flagsToCopy() const
{
    QStringList flags;
    // The flags come out in privilegeFlags order, whatever order they were ticked in.
    for (int row = 0; row < privilegeFlags().size(); ++row)
        if (tabelHak->item(row, CopyColumn)->checkState() == Qt::Checked)
            flags << privilegeFlags().at(row);
    return flags;
}
