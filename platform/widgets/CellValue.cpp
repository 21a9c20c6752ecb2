/*
 * Translates between dataset values and item-model roles for grid cells. text gives the
 * locale-free form editors read and write, shownText gives the locale form the grid displays, and
 * data picks among them and the flag and password forms by role and column kind. write and
 * beginEdit go the other way: they move the dataset cursor to the row, enter Edit state from
 * Browse and store the value.
 */
#include "CellValue.h"

#include "fb/DataSet.h"

#include "display/DisplayFormat.h"

#include <QDateTime>

namespace widgets::cell {

namespace {

bool isNumeric(fb::Field::Type type)
{
    using T = fb::Field::Type;
    return type == T::SmallInt || type == T::Integer || type == T::BigInt || type == T::Numeric
        || type == T::Float || type == T::Double;
}

} // namespace

QString text(const fb::Field &field, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Numeric fields print with exactly their scale; e.g. scale 2 turns 3.5 into "3.50".
    if (field.type == fb::Field::Type::Numeric)
        return QString::number(value.toDouble(), 'f', field.scale);
    if (field.type == fb::Field::Type::Date)
        return value.toDate().toString(Qt::ISODate);
    if (field.type == fb::Field::Type::Timestamp)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

QString shownText(const fb::Field &field, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (field.type == fb::Field::Type::Date)
        return display::dateText(value.toDate());
    if (field.type == fb::Field::Type::Timestamp)
        return display::dateTimeText(value.toDateTime());
    if (field.type == fb::Field::Type::Numeric)
        return display::displayLocale().toString(value.toDouble(), 'f', field.scale);
    // Other types fall back to the editor text, so integers and strings look the same in both
    // forms.
    return text(field, value);
}

Qt::CheckState flagState(const QVariant &value)
{
    // Whitespace is trimmed, so " 1 " counts as ticked; null becomes an empty string and thus the
    // grayed state.
    const QString s = value.isNull() ? QString() : value.toString().trimmed();
    if (s == QLatin1String("1"))
        return Qt::Checked;
    if (s == QLatin1String("0"))
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

QVariant flagValue(bool ticked, const fb::Field &field)
{
    if (field.isText())
        return ticked ? QStringLiteral("1") : QStringLiteral("0");
    return ticked ? 1 : 0;
}

QString passwordMask(const QVariant &value)
{
    if (value.isNull() || value.toString().isEmpty())
        return {};
    return QString(8, QChar(0x2022));
}

QVariant data(const fb::DataSet &dataSet, int row, int field, ColumnKind kind, int role)
{
    // A dataset being closed has no fields left while the view still asks for the rows it
    // showed (its selection is cleared from the close's own state change).
    if (field < 0 || field >= dataSet.fields().size())
        return {};
    const fb::Field &f = dataSet.fields().at(field);
    switch (role) {
    case Qt::DisplayRole:
        // Flag cells show only their check box, never text.
        if (kind == ColumnKind::Flag)
            return {};
        if (kind == ColumnKind::Password)
            return passwordMask(dataSet.value(row, field));
        return shownText(f, dataSet.value(row, field));
    case Qt::EditRole:
        // The plain value: password editors mask it themselves.
        return kind == ColumnKind::Flag ? dataSet.value(row, field) : QVariant(text(f, dataSet.value(row, field)));
    case Qt::CheckStateRole:
        if (kind == ColumnKind::Flag)
            return flagState(dataSet.value(row, field));
        return {};
    case Qt::TextAlignmentRole:
        // Only Text columns of a numeric type align right; e.g. a Flag column over an Integer
        // field stays left-aligned.
        if (kind == ColumnKind::Text && isNumeric(f.type))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case KindRole:
        return int(kind);
    default:
        return {};
    }
}

bool acceptsRole(ColumnKind kind, int role)
{
    // Flags are written only through the check box, every other kind only through the editor's
    // EditRole.
    return kind == ColumnKind::Flag ? role == Qt::CheckStateRole : role == Qt::EditRole;
}

void beginEdit(fb::DataSet &dataSet, int row)
{
    if (dataSet.currentRow() != row)
        dataSet.setCurrentRow(row);
    // Edit is entered only from Browse, so a row already in Edit or Insert keeps its state.
    if (dataSet.state() == fb::DataSet::State::Browse)
        dataSet.edit();
}

void write(fb::DataSet &dataSet, int row, int field, ColumnKind kind, const QVariant &value, int role)
{
    if (kind == ColumnKind::Flag && role == Qt::CheckStateRole) {
        beginEdit(dataSet, row);
        // The check state arrives as an int; anything but Checked, the grayed state included,
        // clears the flag.
        const bool ticked = value.toInt() == Qt::Checked;
        dataSet.setFieldValue(field, flagValue(ticked, dataSet.fields().at(field)));
        return;
    }
    // Leaving an editor without a change must not start an edit.
    const bool editing = dataSet.state() != fb::DataSet::State::Browse && dataSet.currentRow() == row;
    // Compared in the editor's text form, e.g. leaving "3.50" unchanged in a Numeric of scale 2
    // holding 3.5 writes nothing; on a row already being edited the value is stored regardless.
    if (!editing && value.toString() == text(dataSet.fields().at(field), dataSet.value(row, field)))
        return;
    beginEdit(dataSet, row);
    dataSet.setFieldValue(field, value);
}

} // namespace widgets::cell
