/*
 * Encodes QVariant parameter values into the input message a statement executes with. build reads
 * the declared metadata for each position and encodes each value as a 64-bit scaled integer,
 * double, date, time, timestamp, boolean or VARCHAR text. It rewrites the metadata wherever that
 * differs from the declaration, then fills a zeroed buffer laid out by the result. Values that fit
 * no typed form are sent as text for the server to convert.
 */
#include "ParameterMessage.h"

#include "Client.h"
#include "Codec.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>
#include <limits>

namespace fb {

namespace {

constexpr qint64 iscDateEpoch = 2400001; // Julian day of ISC_DATE 0
constexpr int maxVarcharBytes = 32765;

// One value as it will lie in the message.
struct Encoded {
    unsigned type = SQL_VARYING;
    int scale = 0;
    unsigned length = 0;
    bool null = false;
    qint64 integer = 0;
    double real = 0;
    QDate date;
    QTime time;
    QByteArray text;
};

bool isTextType(unsigned t) { return t == SQL_TEXT || t == SQL_VARYING; }

// Dates and times keep their milliseconds in fixed layouts, and doubles get 17 significant digits,
// enough to parse back to the same double.
QString textOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return v.toTime().toString("HH:mm:ss.zzz");
    case QMetaType::QDateTime: return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
    default: return v.toString();
    }
}

// A QByteArray goes as raw bytes and anything else as client text; an empty value declares length
// 1 with a 0 length prefix.
Encoded asText(const QVariant &v)
{
    Encoded e;
    e.text = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : toClientText(textOf(v));
    if (e.text.size() > maxVarcharBytes)
        throw Error(Error::Kind::General, QString("Nilai parameter terlalu panjang (%1 byte)").arg(e.text.size()));
    e.type = SQL_VARYING;
    e.length = unsigned(std::max<qsizetype>(e.text.size(), 1));
    return e;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Bool: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// An exact integer at the parameter's scale; false when the value is no number.
bool toScaledInteger(const QVariant &v, int scale, qint64 &out)
{
    bool ok = false;
    // With no scale, whole numbers and integer strings are taken exactly first, so a value above
    // 2^53 such as 9007199254740993 keeps every digit that a pass through double would lose.
    if (scale == 0 && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) {
        out = isNumber(v) ? v.toLongLong(&ok) : v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return true;
    }
    const double d = isNumber(v) ? v.toDouble(&ok) : v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    // Scales by 10^-scale and rounds half away from zero: 0.125 at scale -2 becomes 12.5, then 13.
    const double s = std::round(d * std::pow(10.0, -scale));
    if (std::fabs(s) >= 9.2e18)
        return false;
    out = qint64(s);
    return true;
}

// A NULL keeps the declared type, scale and length. Integer types widen to INT64 at the declared
// scale, and floating types widen to DOUBLE. Anything that fails to convert falls through to text.
Encoded encode(unsigned declared, int scale, unsigned length, const QVariant &v)
{
    Encoded e;
    if (v.isNull()) {
        e.type = declared;
        e.scale = scale;
        e.length = length;
        e.null = true;
        return e;
    }
    const int id = v.typeId();
    switch (declared) {
    case SQL_SHORT: case SQL_LONG: case SQL_INT64:
        if (toScaledInteger(v, scale, e.integer)) {
            e.type = SQL_INT64, e.scale = scale, e.length = 8;
            return e;
        }
        break;
    case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: {
        bool ok = false;
        e.real = isNumber(v) ? v.toDouble(&ok) : v.toString().trimmed().toDouble(&ok);
        if (ok) {
            e.type = SQL_DOUBLE, e.length = 8;
            return e;
        }
        break;
    }
    case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TIMESTAMP:
        if (id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime) {
            e.type = declared;
            e.length = declared == SQL_TIMESTAMP ? 8 : 4;
            e.date = id == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            e.time = id == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
            // An invalid date, or an invalid time for a TIME parameter, is not sent as such; it
            // falls back to text.
            if ((declared != SQL_TYPE_TIME && !e.date.isValid()) || (declared == SQL_TYPE_TIME && !e.time.isValid()))
                break;
            return e;
        }
        break;
    case SQL_BOOLEAN:
        if (isNumber(v)) {
            e.type = SQL_BOOLEAN, e.length = 1, e.integer = v.toBool() ? 1 : 0;
            return e;
        }
        break;
    default:
        break;
    }
    return asText(v);
}

template <class T> void put(char *p, T v) { std::memcpy(p, &v, sizeof v); }

ISC_TIME iscTime(const QTime &t) { return ISC_TIME(t.isValid() ? t.msecsSinceStartOfDay() * 10 : 0); }
ISC_DATE iscDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - iscDateEpoch); }

void write(char *p, const Encoded &e)
{
    switch (e.type) {
    case SQL_VARYING:
        // VARYING is written as a 2-byte length followed by the bytes, the same form MessageLayout
        // reads back.
        put(p, quint16(e.text.size()));
        std::memcpy(p + 2, e.text.constData(), size_t(e.text.size()));
        break;
    case SQL_INT64: put(p, e.integer); break;
    case SQL_DOUBLE: put(p, e.real); break;
    case SQL_TYPE_DATE: put(p, iscDate(e.date)); break;
    case SQL_TYPE_TIME: put(p, iscTime(e.time)); break;
    case SQL_TIMESTAMP: put(p, ISC_TIMESTAMP{iscDate(e.date), iscTime(e.time)}); break;
    case SQL_BOOLEAN: put(p, char(e.integer)); break;
    default: break;
    }
}

} // namespace

ParameterMessage::~ParameterMessage()
{
    client::releaseRef(metadata_);
}

void ParameterMessage::build(Firebird::IMessageMetadata *declared, const QVector<QVariant> &values,
                             client::Status &status)
{
    auto *st = status.get();
    client::Ref<Firebird::IMetadataBuilder> builder(declared->getBuilder(st));
    QVector<Encoded> encoded;
    for (unsigned i = 0; i < unsigned(values.size()) && !status.failed(); ++i) {
        const unsigned type = declared->getType(st, i) & ~1u;
        Encoded e = encode(type, declared->getScale(st, i), declared->getLength(st, i), values[int(i)]);
        if (e.type != type) {
            // The | 1u marks the rewritten parameter nullable, so the null indicator written below
            // is honoured.
            builder->setType(st, i, e.type | 1u);
            builder->setSubType(st, i, 0);
            // A text parameter keeps its declared character set; a non-text one turned into
            // another type gets character set 0.
            if (!isTextType(type))
                builder->setCharSet(st, i, 0);
        }
        // Scale and length are set even when the type stayed, because text length follows the
        // value, not the declaration.
        builder->setScale(st, i, e.scale);
        builder->setLength(st, i, e.length);
        encoded << e;
    }
    if (status.failed())
        return;
    metadata_ = builder->getMetadata(st);
    if (status.failed())
        return;
    buffer_ = QByteArray(int(metadata_->getMessageLength(st)), '\0');
    for (unsigned i = 0; i < unsigned(encoded.size()) && !status.failed(); ++i) {
        char *msg = buffer_.data();
        // Each null indicator is written, -1 for NULL and 0 otherwise; a NULL's value bytes stay
        // zero.
        put(msg + metadata_->getNullOffset(st, i), short(encoded[int(i)].null ? -1 : 0));
        if (!encoded[int(i)].null)
            write(msg + metadata_->getOffset(st, i), encoded[int(i)]);
    }
}

} // namespace fb
