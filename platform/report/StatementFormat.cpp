/*
 * Turns a SavedStatement into the bytes of a statement file and back. encodeStatement writes the
 * body through ByteWriter, puts the header in front of it and appends a SHA-256 digest of header
 * and body. decodeStatement checks the size, the header and the digest before a ByteReader walks
 * the body. The reader keeps the first fault it meets and returns zeros from then on, so readPage,
 * readText and readRule run without checks and the caller looks at the fault once. Fields must be
 * read in exactly the order writePage and encodeStatement write them; one field out of step shifts
 * every field after it.
 */
#include "StatementFormat.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

namespace report {

namespace fmt = statement_format;

namespace {

// The only flag bits version 1 knows: none. A file with others set needs a newer reader.
constexpr quint16 knownFlags = 0;
// readText refuses a file with any alignment bit outside these two masks, and keeps only the bits
// inside them.
constexpr quint32 knownAlignment = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;

// Smallest encodings, used to refuse a count the remaining bytes cannot hold before any
// list is sized by it.
constexpr qint64 minTextBytes = 4 * 8 + 4 + 4 + 8 + 8 + 1 + 4 + 1;
// A rule is four coordinates and a thickness, 40 bytes. A page is two sizes and two counts, 24
// bytes. A text is 62 bytes at least: rect 32, two length prefixes 8, two font sizes 16, two flags
// 2 and the alignment 4.
constexpr qint64 minRuleBytes = 5 * 8;
constexpr qint64 minPageBytes = 2 * 8 + 4 + 4;

// Appends fixed-width little-endian fields to one growing buffer and never fails; ByteReader must
// read the same widths in the same order.
class ByteWriter {
public:
    void u8(quint8 value) { bytes_.append(char(value)); }
    void u16(quint16 value) { raw(qToLittleEndian(value)); }
    void u32(quint32 value) { raw(qToLittleEndian(value)); }
    void i32(qint32 value) { raw(qToLittleEndian(value)); }
    void i64(qint64 value) { raw(qToLittleEndian(value)); }
    // The bit pattern is stored as it is, so checking for NaN, infinity and range is left to the
    // reader.
    void f64(double value) { u64(std::bit_cast<quint64>(value)); }
    void text(const QString &value)
    {
        // The length prefix counts UTF-8 bytes, not characters, and no terminator follows; two
        // ASCII characters take 4 + 2 bytes.
        const QByteArray utf8 = value.toUtf8();
        u32(quint32(utf8.size()));
        bytes_.append(utf8);
    }
    void rect(const QRectF &r)
    {
        f64(r.x());
        f64(r.y());
        f64(r.width());
        f64(r.height());
    }
    // Non-const, so encodeStatement can append the magic, the body and the digest as raw bytes.
    QByteArray &bytes() { return bytes_; }

private:
    void u64(quint64 value) { raw(qToLittleEndian(value)); }
    template <typename T> void raw(T value) { bytes_.append(reinterpret_cast<const char *>(&value), sizeof value); }
    QByteArray bytes_;
};

// The first fault met is kept and every later read returns a harmless value, so the
// decoder reads straight through and looks at the fault once per item.
class ByteReader {
public:
    // Holds a view, not a copy, so the array it was made from must outlive the reader.
    explicit ByteReader(QByteArrayView bytes) : bytes_(bytes) {}

    StatementFault fault() const { return fault_; }
    bool ok() const { return fault_ == StatementFault::None; }
    qint64 left() const { return bytes_.size() - at_; }
    // Only the first fault is kept, so the reason given is the earliest thing that went wrong.
    void fail(StatementFault fault)
    {
        if (ok())
            fault_ = fault;
    }

    quint8 u8() { return raw<quint8>(); }
    quint16 u16() { return qFromLittleEndian(raw<quint16>()); }
    quint32 u32() { return qFromLittleEndian(raw<quint32>()); }
    qint32 i32() { return qFromLittleEndian(raw<qint32>()); }
    qint64 i64() { return qFromLittleEndian(raw<qint64>()); }
    // A number inside [low, high]; NaN and infinities are never.
    double f64(double low, double high)
    {
        const double value = std::bit_cast<double>(qFromLittleEndian(raw<quint64>()));
        // Written as a negated conjunction so that NaN, which fails every comparison, is refused
        // too.
        if (!(value >= low && value <= high))
            fail(StatementFault::BeyondLimits);
        return ok() ? value : 0;
    }
    // A count of items each at least itemBytes long: within the limit and the bytes left.
    quint32 count(quint32 limit, qint64 itemBytes)
    {
        // Example: a count of 3 texts needs at least 3 × 62 = 186 bytes, so with 100 bytes left it
        // fails as Damaged. The limit check comes first, so 30000 texts fail as BeyondLimits
        // whatever is left. The product cannot overflow, because both factors are small enough for
        // qint64.
        const quint32 value = u32();
        if (value > limit)
            fail(StatementFault::BeyondLimits);
        else if (qint64(value) * itemBytes > left())
            fail(StatementFault::Damaged);
        return ok() ? value : 0;
    }
    QString text(quint32 limit)
    {
        const quint32 size = u32();
        if (size > limit)
            fail(StatementFault::BeyondLimits);
        else if (size > left())
            fail(StatementFault::Damaged);
        if (!ok())
            return {};
        // Stateless, so a sequence cut off at the end of the slice counts as an error and is not
        // carried into the next text.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString value = decode(bytes_.sliced(at_, size));
        // The position moves past the bytes even when they are invalid UTF-8; the fault set just
        // below stops every later read anyway.
        at_ += size;
        if (decode.hasError())
            fail(StatementFault::Damaged);
        return value;
    }
    QRectF rect()
    {
        const double x = f64(-fmt::maxPositionMm, fmt::maxPositionMm);
        const double y = f64(-fmt::maxPositionMm, fmt::maxPositionMm);
        // Width and height may be zero but never negative.
        const double w = f64(0, fmt::maxPositionMm);
        const double h = f64(0, fmt::maxPositionMm);
        return {x, y, w, h};
    }

private:
    // Returns a zeroed value without moving on once a fault is kept. Running short of bytes is
    // Damaged, because checkHeader has already matched the body length to the file.
    template <typename T> T raw()
    {
        T value{};
        if (!ok())
            return value;
        if (left() < qint64(sizeof value)) {
            fail(StatementFault::Damaged);
            return value;
        }
        // memcpy, because the position in the buffer is not aligned for T.
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return value;
    }

    QByteArrayView bytes_;
    qint64 at_ = 0;
    StatementFault fault_ = StatementFault::None;
};

// The field order here is the format: readText and readRule read it back in exactly this sequence.
void writePage(ByteWriter &out, const ReportPage &page)
{
    out.f64(page.sizeMm.width());
    out.f64(page.sizeMm.height());
    out.u32(quint32(page.texts.size()));
    for (const PlacedText &text : page.texts) {
        out.rect(text.rectMm);
        out.text(text.text);
        out.text(text.font.family);
        out.f64(text.font.pixelSize);
        out.f64(text.font.pointSize);
        out.u8(text.font.bold ? 1 : 0);
        // The alignment flags are written as plain bits; readText checks them against
        // knownAlignment.
        out.u32(quint32(text.alignment.toInt()));
        out.u8(text.wordWrap ? 1 : 0);
    }
    out.u32(quint32(page.rules.size()));
    for (const PlacedRule &rule : page.rules) {
        out.f64(rule.lineMm.x1());
        out.f64(rule.lineMm.y1());
        out.f64(rule.lineMm.x2());
        out.f64(rule.lineMm.y2());
        out.f64(rule.thicknessMm);
    }
}

// Any byte other than 0 or 1 is Damaged, so each flag has only one valid encoding.
bool readFlag(ByteReader &in)
{
    const quint8 value = in.u8();
    if (value > 1)
        in.fail(StatementFault::Damaged);
    return value == 1;
}

PlacedText readText(ByteReader &in)
{
    PlacedText text;
    text.rectMm = in.rect();
    text.text = in.text(fmt::maxTextBytes);
    text.font.family = in.text(fmt::maxTextBytes);
    text.font.pixelSize = in.f64(0, fmt::maxFontSize);
    text.font.pointSize = in.f64(0, fmt::maxFontSize);
    text.font.bold = readFlag(in);
    const quint32 alignment = in.u32();
    // Bits outside the known masks mark the file as Damaged, but the masked value is still stored,
    // so the text holds only known bits.
    if (alignment & ~knownAlignment)
        in.fail(StatementFault::Damaged);
    text.alignment = Qt::Alignment::fromInt(int(alignment & knownAlignment));
    text.wordWrap = readFlag(in);
    return text;
}

PlacedRule readRule(ByteReader &in)
{
    PlacedRule rule;
    const double x1 = in.f64(-fmt::maxPositionMm, fmt::maxPositionMm);
    const double y1 = in.f64(-fmt::maxPositionMm, fmt::maxPositionMm);
    const double x2 = in.f64(-fmt::maxPositionMm, fmt::maxPositionMm);
    const double y2 = in.f64(-fmt::maxPositionMm, fmt::maxPositionMm);
    rule.lineMm = QLineF(x1, y1, x2, y2);
    rule.thicknessMm = in.f64(0, fmt::maxRuleThicknessMm);
    return rule;
}

std::optional<ReportPage> readPage(ByteReader &in)
{
    ReportPage page;
    // A page must be at least 1 mm each way; zero-sized paper is refused as BeyondLimits.
    const double width = in.f64(1, fmt::maxPaperMm);
    const double height = in.f64(1, fmt::maxPaperMm);
    page.sizeMm = QSizeF(width, height);
    const quint32 texts = in.count(fmt::maxItemsPerPage, minTextBytes);
    // The reserve is bounded, because count has already checked the number against the limit and
    // the bytes left.
    page.texts.reserve(texts);
    for (quint32 i = 0; i < texts && in.ok(); ++i)
        page.texts.append(readText(in));
    const quint32 rules = in.count(fmt::maxItemsPerPage, minRuleBytes);
    page.rules.reserve(rules);
    for (quint32 i = 0; i < rules && in.ok(); ++i)
        page.rules.append(readRule(in));
    // A partial page is never returned; decodeStatement's loop then stops on the same fault.
    if (!in.ok())
        return std::nullopt;
    return page;
}

QByteArray digestOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Magic, version, flags and the body's length against the bytes there are.
StatementFault checkHeader(const QByteArray &bytes)
{
    // An empty file, or one shorter than the magic, is NotAStatement rather than Truncated.
    if (bytes.size() < qsizetype(sizeof fmt::magic) || std::memcmp(bytes.data(), fmt::magic, sizeof fmt::magic) != 0)
        return StatementFault::NotAStatement;
    ByteReader header(QByteArrayView(bytes).sliced(sizeof fmt::magic));
    const quint16 version = header.u16();
    const quint16 flags = header.u16();
    const quint32 bodyBytes = header.u32();
    // Fewer than the 16 header bytes after a valid magic.
    if (!header.ok())
        return StatementFault::Truncated;
    if (version == 0)
        return StatementFault::Damaged;
    // Checked before the length, so a file from a newer format is not called Truncated or Damaged
    // because of a layout this reader does not know.
    if (version > fmt::version || (flags & ~knownFlags))
        return StatementFault::NewerVersion;
    // Summed in qint64, so a body length near 2^32 cannot wrap. Example: a body of 100 bytes needs
    // a file of exactly 16 + 100 + 32 = 148 bytes; extra bytes count as Damaged.
    const qint64 whole = qint64(fmt::headerBytes) + bodyBytes + fmt::digestBytes;
    if (bytes.size() < whole)
        return StatementFault::Truncated;
    if (bytes.size() > whole)
        return StatementFault::Damaged;
    return StatementFault::None;
}

} // namespace

// Each fault maps to one Indonesian sentence; None maps to an empty string.
QString statementFaultText(StatementFault fault)
{
    switch (fault) {
    case StatementFault::None:
        return {};
    case StatementFault::NotAStatement:
        return QStringLiteral("Berkas ini bukan laporan tersimpan TARVEN, sehingga tidak dibuka.");
    case StatementFault::NewerVersion:
        return QStringLiteral("Berkas laporan ini disimpan oleh versi TARVEN yang lebih baru; perbarui program "
                              "ini untuk membukanya.");
    case StatementFault::Truncated:
        return QStringLiteral("Berkas laporan ini terpotong (lebih pendek daripada yang tertulis di kepalanya), "
                              "sehingga tidak dibuka.");
    case StatementFault::Damaged:
        return QStringLiteral("Berkas laporan ini rusak atau telah diubah di luar program, sehingga tidak dibuka.");
    case StatementFault::BeyondLimits:
        return QStringLiteral("Berkas laporan ini memuat jumlah halaman, panjang teks atau ukuran di luar batas "
                              "yang wajar, sehingga tidak dibuka.");
    case StatementFault::Unreadable:
        return QStringLiteral("Berkas ini tidak dapat dibaca sebagai laporan tersimpan.");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QByteArray encodeStatement(const SavedStatement &statement)
{
    // The body is built first, because the header carries its length.
    ByteWriter body;
    body.text(statement.documentName);
    body.i64(statement.preparedAt.toMSecsSinceEpoch());
    body.i32(statement.preparedAt.offsetFromUtc());
    body.u32(quint32(statement.pages.size()));
    for (const ReportPage &page : statement.pages)
        writePage(body, page);

    ByteWriter out;
    out.bytes().append(fmt::magic, sizeof fmt::magic);
    out.u16(fmt::version);
    // No flags are defined, and the reader refuses any set flag as NewerVersion.
    out.u16(0);
    out.u32(quint32(body.bytes().size()));
    out.bytes().append(body.bytes());
    // The digest covers the magic, version, flags, length and body, so a change to any of them
    // fails the check.
    out.bytes().append(digestOf(out.bytes()));
    return out.bytes();
}

DecodedStatement decodeStatement(const QByteArray &bytes)
{
    DecodedStatement decoded;
    // Refused before hashing, so an oversized buffer costs no hashing or parsing.
    if (bytes.size() > fmt::maxFileBytes) {
        decoded.fault = StatementFault::BeyondLimits;
        return decoded;
    }
    decoded.fault = checkHeader(bytes);
    if (decoded.fault != StatementFault::None)
        return decoded;
    // After checkHeader the size is exactly header + body + digest, so these slices always lie
    // inside the array.
    const QByteArrayView sealed = QByteArrayView(bytes).first(bytes.size() - fmt::digestBytes);
    if (digestOf(sealed) != QByteArrayView(bytes).last(fmt::digestBytes)) {
        decoded.fault = StatementFault::Damaged;
        return decoded;
    }

    // The body is parsed only after its digest matches, and the reader sees only the body, so
    // left() reaching zero means every body byte was used.
    ByteReader in(sealed.sliced(fmt::headerBytes));
    SavedStatement statement;
    statement.documentName = in.text(fmt::maxTextBytes);
    const qint64 preparedMs = in.i64();
    const qint32 offsetSeconds = in.i32();
    // QDateTime takes offsets up to 14 hours either way.
    if (in.ok() && std::abs(qint64(offsetSeconds)) > 14 * 3600)
        in.fail(StatementFault::Damaged);
    // A zero offset is passed once a fault is kept, so an offset out of range never reaches
    // QDateTime.
    statement.preparedAt = QDateTime::fromMSecsSinceEpoch(preparedMs, Qt::OffsetFromUTC, in.ok() ? offsetSeconds : 0);
    // A stored time QDateTime cannot represent makes the file Damaged.
    if (in.ok() && !statement.preparedAt.isValid())
        in.fail(StatementFault::Damaged);
    // Each page needs at least 24 bytes, so a huge count over a short body fails before the
    // reserve.
    const quint32 pages = in.count(fmt::maxPages, minPageBytes);
    statement.pages.reserve(pages);
    for (quint32 i = 0; i < pages && in.ok(); ++i) {
        if (std::optional<ReportPage> page = readPage(in))
            statement.pages.append(std::move(*page));
    }
    if (in.ok() && in.left() != 0)
        in.fail(StatementFault::Damaged); // bytes the body's sections do not account for
    // Matches saveStatementFile, which refuses to write a statement with no pages.
    if (in.ok() && statement.pages.isEmpty())
        in.fail(StatementFault::Damaged); // nothing to show: no statement was ever saved so
    decoded.fault = in.fault();
    // The statement is moved out only when no fault was kept; otherwise the result carries an
    // empty statement.
    if (decoded.fault == StatementFault::None)
        decoded.statement = std::move(statement);
    return decoded;
}

} // namespace report
