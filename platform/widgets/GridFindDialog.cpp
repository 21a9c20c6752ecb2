/*
 * Wraps a caller-given find function in a small modeless dialog. The line edit's text goes to that
 * function when the default button or Enter is pressed, and the label below reports the outcome.
 * Closing only rejects the dialog; the searching and moving to a row are done by the find
 * function.
 */
#include "GridFindDialog.h"

#include "guard/Guard.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace widgets {

GridFindDialog::GridFindDialog(QWidget *parent, std::function<bool(const QString &)> find)
    : QDialog(parent)
    , find_(std::move(find))
    , findText_(new QLineEdit(this))
    , status_(new QLabel(this))
{
    setObjectName("findDialog");
    setWindowTitle(tr("Cari"));
    findText_->setObjectName("findText");
    status_->setObjectName("findStatus");
    status_->setTextFormat(Qt::PlainText); // the typed text is shown, never rendered
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *next = buttons->addButton(tr("Cari berikutnya"), QDialogButtonBox::AcceptRole);
    next->setObjectName("findNext");
    next->setDefault(true);
    buttons->addButton(tr("Tutup"), QDialogButtonBox::RejectRole)->setObjectName("findClose");
    auto *layout = new QFormLayout(this);
    layout->addRow(tr("Cari:"), findText_);
    layout->addRow(status_);
    layout->addRow(buttons);
    // Enter and the button look further; the dialog stays for the next match.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { guard::guarded([this] { findNext(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void GridFindDialog::findNext()
{
    const QString text = findText_->text();
    // An empty text is ignored, so the last status message stays as it was.
    if (text.isEmpty())
        return;
    // Any match clears the status; a miss names the typed text, for example "Tidak ditemukan:
    // abc".
    status_->setText(find_(text) ? QString() : tr("Tidak ditemukan: %1").arg(text));
}

} // namespace widgets
