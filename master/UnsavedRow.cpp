/*
 * Decides what happens to a row that was typed into a dataset but not stored yet when its view is
 * about to close. hasUnsavedRow is the shared test. settleUnsavedRow asks the person at the screen
 * and then posts, cancels or keeps the row. settleUnsavedRowUnattended posts without asking; when
 * the post fails it logs the row through describeCurrentRow and then cancels it. Each post runs
 * inside guard::guarded, and its result decides whether the view may go.
 */
#include "UnsavedRow.h"

#include "fb/DataSet.h"
#include "guard/Guard.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

bool hasUnsavedRow(const fb::DataSet &dataSet)
{
    // A closed dataset cannot hold a pending row, so state and isModified are not checked.
    if (!dataSet.isOpen())
        return false;
    const fb::DataSet::State state = dataSet.state();
    // A row in Edit or Insert that nobody changed does not count, so the view closes without
    // asking about it.
    return (state == fb::DataSet::State::Edit || state == fb::DataSet::State::Insert) && dataSet.isModified();
}

UnsavedRowAnswer askSaveChanges(QWidget *parent)
{
    // NoButton leaves out the box's standard buttons; the three buttons added below carry their
    // own roles.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Simpan perubahan?"),
                    QStringLiteral("Baris yang diketik belum disimpan.\n\nSimpan perubahan?"), QMessageBox::NoButton,
                    parent);
    box.setObjectName("saveChangesBox");
    QPushButton *save = box.addButton(QStringLiteral("&Ya"), QMessageBox::YesRole);
    QPushButton *discard = box.addButton(QStringLiteral("&Tidak"), QMessageBox::NoRole);
    QPushButton *stay = box.addButton(QStringLiteral("&Batal"), QMessageBox::RejectRole);
    save->setObjectName("saveChangesYa");
    discard->setObjectName("saveChangesTidak");
    stay->setObjectName("saveChangesBatal");
    // Enter answers Ya; Escape answers Batal, so Escape keeps the row instead of dropping it.
    box.setDefaultButton(save);
    box.setEscapeButton(stay);
    box.exec();
    // The clicked button is compared rather than the result of exec, because exec gives no usable
    // answer for buttons added this way.
    if (box.clickedButton() == save)
        return UnsavedRowAnswer::Save;
    if (box.clickedButton() == discard)
        return UnsavedRowAnswer::Discard;
    return UnsavedRowAnswer::Stay;
}

bool settleUnsavedRow(fb::DataSet &dataSet, QWidget *parent)
{
    if (!hasUnsavedRow(dataSet))
        return true;
    switch (askSaveChanges(parent)) {
    case UnsavedRowAnswer::Save:
        // The view may go only when the guarded post went through; otherwise the row stays as
        // typed.
        return guard::guarded([&] { dataSet.post(); });
    case UnsavedRowAnswer::Discard:
        dataSet.cancel();
        return true;
    case UnsavedRowAnswer::Stay:
        break;
    }
    // Stay, and any other way of closing the box, keeps the view open.
    return false;
}

QString describeCurrentRow(const fb::DataSet &dataSet)
{
    QStringList parts;
    // A row below 0 means there is no current row; every field is then listed as NULL, for example
    // "NAMA=NULL, NIP=NULL".
    const int row = dataSet.currentRow();
    const QVector<fb::Field> &fields = dataSet.fields();
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant value = row < 0 ? QVariant() : dataSet.value(row, i);
        // A typed password is the one value that must not reach a log.
        const bool secret = fields[i].name.contains(QStringLiteral("PASSW"), Qt::CaseInsensitive);
        const QString shown = secret ? QStringLiteral("(disembunyikan)")
                            : value.isNull() ? QStringLiteral("NULL")
                                             : QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
        parts << fields[i].name + QLatin1Char('=') + shown;
    }
    return parts.join(QStringLiteral(", "));
}

void settleUnsavedRowUnattended(fb::DataSet &dataSet)
{
    try {
        if (!hasUnsavedRow(dataSet))
            return;
        QString failure;
        // The first callable receives the failure message; it is kept for the log line below.
        if (guard::guarded([&](const QString &message) { failure = message; }, [&] { dataSet.post(); }))
            return;
        qWarning("unsaved row not stored (%s), dropped: %s", qUtf8Printable(failure),
                 qUtf8Printable(describeCurrentRow(dataSet)));
        // The row is cancelled only after it has been logged, so describeCurrentRow still reads
        // the typed values.
        dataSet.cancel();
    } catch (const std::exception &e) {
        qWarning("unsaved row: %s", e.what());
    } catch (...) {
        qWarning("unsaved row could not be settled");
    }
}
