#include "StatementFile.h"

#include "files/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>

namespace report {

namespace {

// Every byte of a statement file goes out through the one safe writer: a failure half-way
// leaves the old file as it was.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    try {
        files::writeFileSafely(path, bytes);
        return true;
    } catch (const files::SafeWriteError &e) {
        *error = e.message();
        return false;
    }
}

StatementFileRead refused(StatementFault fault, const QString &refusal = {})
{
    StatementFileRead read;
    read.fault = fault;
    read.refusal = refusal.isEmpty() ? statementFaultText(fault) : refusal;
    return read;
}

} // namespace

bool saveStatementFile(const SavedStatement &statement, const QString &path, QString *error)
{
    if (statement.pages.isEmpty()) {
        *error = QStringLiteral("Laporan tidak berisi halaman, sehingga %1 tidak ditulis.").arg(path);
        return false;
    }
    const QByteArray bytes = encodeStatement(statement);
    // What could not be opened again is not worth keeping: said now, not when it is needed.
    if (decodeStatement(bytes).fault != StatementFault::None) {
        *error = QStringLiteral("Laporan ini melampaui batas berkas laporan tersimpan (jumlah halaman atau "
                                "panjang teks), sehingga tidak disimpan.");
        return false;
    }
    return writeWholeFile(path, bytes, error);
}

StatementFileRead readStatementFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return refused(StatementFault::Unreadable, QStringLiteral("Berkas %1 tidak ada.").arg(path));
    if (!info.isFile())
        return refused(StatementFault::Unreadable,
                       QStringLiteral("%1 bukan berkas biasa, sehingga tidak dibuka sebagai laporan.").arg(path));
    if (info.size() > statement_format::maxFileBytes)
        return refused(StatementFault::BeyondLimits);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(StatementFault::Unreadable,
                       QStringLiteral("Berkas %1 tidak dapat dibaca: %2.").arg(path, file.errorString()));
    // In pieces, and at most one byte past the limit: a file that grew since it was looked
    // at (or a file of the kernel's, which says it is empty) is still read no further.
    QByteArray bytes;
    while (bytes.size() <= statement_format::maxFileBytes) {
        const QByteArray piece = file.read(qMin<qint64>(1 << 20, statement_format::maxFileBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError)
        return refused(StatementFault::Unreadable,
                       QStringLiteral("Berkas %1 tidak dapat dibaca: %2.").arg(path, file.errorString()));
    DecodedStatement decoded = decodeStatement(bytes);
    if (decoded.fault != StatementFault::None)
        return refused(decoded.fault);
    StatementFileRead read;
    read.statement = std::move(decoded.statement);
    return read;
}

} // namespace report
