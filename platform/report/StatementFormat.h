#pragma once

#include "SavedStatement.h"

#include <QByteArray>
#include <QString>

namespace report {

// The file format of a saved statement (".tarvenlap"): a header (magic, format version,
// length of the body), the body (the document, then every page with its texts and rules)
// and a SHA-256 digest of all that precedes it. Every number is little-endian; the layout
// is described in docs/architecture.md.
//
// Reading trusts nothing in the file: every count and length is checked against the bytes
// that are left and against the limits below before anything is allocated, every number
// against the range a page can hold, and any fault refuses the whole file.
namespace statement_format {

inline constexpr char magic[8] = {'T', 'A', 'R', 'V', 'L', 'A', 'P', '\x1a'};
inline constexpr quint16 version = 1;
inline constexpr int headerBytes = 16;  // magic, version, flags, body length
inline constexpr int digestBytes = 32;  // SHA-256

// A fee statement is one or two pages of a few hundred texts; these leave room for any
// report the module makes, and keep a hostile file from asking for much memory or time.
inline constexpr qint64 maxFileBytes = 64 * 1024 * 1024;
inline constexpr quint32 maxPages = 10000;
inline constexpr quint32 maxItemsPerPage = 20000;  // texts, and rules, each
inline constexpr quint32 maxTextBytes = 64 * 1024; // one text's UTF-8
inline constexpr double maxPaperMm = 2000;         // a page's width or height
inline constexpr double maxPositionMm = 10000;     // a coordinate on the page, either sign
inline constexpr double maxFontSize = 1000;        // points or pixels
inline constexpr double maxRuleThicknessMm = 100;

} // namespace statement_format

// Why a file was refused; each has one sentence for the person who chose it.
enum class StatementFault {
    None,
    NotAStatement, // empty, or another kind of file
    NewerVersion,  // saved by a newer program
    Truncated,     // shorter than its header says
    Damaged,       // digest or structure does not hold
    BeyondLimits,  // a count, length or size no statement has
    Unreadable,    // not a regular file, or the system could not read it
};

QString statementFaultText(StatementFault fault);

struct DecodedStatement {
    StatementFault fault = StatementFault::None;
    SavedStatement statement; // empty unless fault is None
};

QByteArray encodeStatement(const SavedStatement &statement);
DecodedStatement decodeStatement(const QByteArray &bytes);

} // namespace report
