/*
 * Splits a template string into literal runs and bracketed expressions once, then evaluates the
 * segments against an EvalContext each time the text is built. parse never throws: an expression
 * it cannot read becomes an Invalid segment, and evaluate throws ReportError only when it reaches
 * that segment. Field and Sum segments look up their dataset and field only during evaluation, so
 * an unknown name also throws then, while Page, Date and Time come straight from the context.
 */
#include "TextTemplate.h"

#include "ReportError.h"
#include "ValueFormat.h"

#include <display/DisplayFormat.h>

#include <QRegularExpression>

namespace report {

// Example: "Total: [SUM(Fees.Amount)] IDR" gives a literal "Total: ", a Sum segment of dataset
// Fees and field Amount, and a literal " IDR". An empty string gives no segments.
TextTemplate TextTemplate::parse(const QString &text)
{
    TextTemplate result;
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), pos);
        // The first ']' after the '[' closes it, so "[a[b]" yields the expression "a[b".
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open);
        // A '[' with no ']' after it, and all text after it, stays literal.
        if (open < 0 || close < 0) {
            result.segments_.append({Kind::Literal, text.mid(pos), {}, {}});
            break;
        }
        if (open > pos)
            result.segments_.append({Kind::Literal, text.mid(pos, open - pos), {}, {}});
        result.segments_.append(parseExpression(text.mid(open + 1, close - open - 1)));
        pos = close + 1;
    }
    return result;
}

static QString unquote(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

TextTemplate::Segment TextTemplate::parseExpression(const QString &expression)
{
    const QString body = expression.trimmed();
    // Keeps the untrimmed expression text, so the ReportError from evaluate shows what was written
    // between the brackets.
    Segment segment{Kind::Invalid, expression, {}, {}};
    // Keyword names are matched without regard to case, and "Page#" is the same as "Page".
    if (body.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0
        || body.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) {
        segment.kind = Kind::Page;
        return segment;
    }
    if (body.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
        segment.kind = Kind::Date;
        return segment;
    }
    if (body.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0) {
        segment.kind = Kind::Time;
        return segment;
    }
    // SUM takes everything between the first '(' and the final ')', with spaces allowed before the
    // '('.
    static const QRegularExpression sum(QStringLiteral("^SUM\\s*\\((.*)\\)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto sumMatch = sum.match(body);
    const QString reference = sumMatch.hasMatch() ? sumMatch.captured(1).trimmed() : body;
    const int dot = reference.indexOf(QLatin1Char('.'));
    // A reference needs a dot with something on each side; "Fees", ".Amount" and "Fees." all
    // become Invalid.
    if (dot <= 0 || dot == reference.size() - 1)
        return segment;
    segment.kind = sumMatch.hasMatch() ? Kind::Sum : Kind::Field;
    segment.dataSet = unquote(reference.left(dot));
    // Only the first dot separates the dataset from the field, so "a.b.c" names field "b.c" of
    // dataset "a".
    segment.field = unquote(reference.mid(dot + 1));
    return segment;
}

static const ReportDataSet &requireDataSet(const EvalContext &context, const QString &name)
{
    // A context without data behaves like an unknown dataset.
    const ReportDataSet *set = context.data ? findDataSet(*context.data, name) : nullptr;
    if (!set)
        throw ReportError(QStringLiteral("Unknown dataset \"%1\"").arg(name));
    return *set;
}

static int requireField(const ReportDataSet &set, const QString &field)
{
    const int index = set.fieldIndex(field);
    if (index < 0)
        throw ReportError(QStringLiteral("Unknown field \"%1\" in dataset \"%2\"").arg(field, set.name));
    return index;
}

static QVariant fieldValue(const ReportDataSet &set, int column, const EvalContext &context)
{
    const bool isMaster = set.name.compare(context.masterDataSet, Qt::CaseInsensitive) == 0;
    // The master dataset is read at the current master row, and any other dataset at its first
    // row. A row or column that does not exist gives a null value instead of an error.
    const int row = isMaster ? context.masterRow : 0;
    if (row < 0 || row >= set.rows.size() || column >= set.rows.at(row).size())
        return {};
    return set.rows.at(row).at(column);
}

// Only these integer types count as whole numbers; any other type sends the sum down the double
// path.
static bool isWholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// Whole numbers (counts, money in whole units) add up exactly as integers; a double
// would drop units once the total passes 2^53 and adds rounding on every step. Only a
// column with a fractional value, or a total beyond 64 bits, is summed as doubles.
static QVariant sumOf(const ReportDataSet &set, int column)
{
    // Example: 1, 2 and 3 as Int sum to the qlonglong 6. If one value is 2.5 as a double, exact
    // turns false, whole stops being updated, and the result is the double total.
    qint64 whole = 0;
    bool exact = true;
    double total = 0;
    for (const QVariantList &row : set.rows) {
        // Short rows and null cells are skipped, so a column of only nulls sums to the integer 0.
        if (column >= row.size() || row.at(column).isNull())
            continue;
        const QVariant &value = row.at(column);
        bool ok = false;
        total += value.toDouble(&ok);
        // Any non-null value that does not convert to a number aborts the whole text with
        // ReportError.
        if (!ok)
            throw ReportError(QStringLiteral("SUM of \"%1\": \"%2\" is not a number")
                                  .arg(set.fields.at(column), value.toString()));
        // Once exact is false, the && stops further integer adds, so an overflow is detected once
        // and the double total carries on.
        exact = exact && isWholeNumber(value) && !__builtin_add_overflow(whole, value.toLongLong(), &whole);
    }
    return exact ? QVariant(qlonglong(whole)) : QVariant(total);
}

QVariant TextTemplate::value(const Segment &segment, const EvalContext &context) const
{
    const ReportDataSet &set = requireDataSet(context, segment.dataSet);
    // A failed dataset yields an empty value before the field is checked, so an unknown field
    // there does not throw.
    if (set.failed)
        return {};
    const int column = requireField(set, segment.field);
    return segment.kind == Kind::Sum ? sumOf(set, column) : fieldValue(set, column, context);
}

QString TextTemplate::evaluate(const EvalContext &context, const QString &displayFormat) const
{
    QString out;
    for (const Segment &segment : segments_) {
        switch (segment.kind) {
        case Kind::Literal:
            out += segment.text;
            break;
        case Kind::Page:
            out += QString::number(context.page);
            break;
        case Kind::Date:
            out += display::dateText(context.preparedAt.date(), context.locale);
            break;
        case Kind::Time:
            out += context.locale.toString(context.preparedAt.time(), QLocale::ShortFormat);
            break;
        case Kind::Field:
        case Kind::Sum:
            // One displayFormat applies to every field and sum in this text.
            out += formatValue(value(segment, context), displayFormat, context.locale);
            break;
        case Kind::Invalid:
            throw ReportError(QStringLiteral("Cannot read the expression \"[%1]\"").arg(segment.text));
        }
    }
    return out;
}

} // namespace report
