/*
 * Writes and reads the per-workstation journals. JournalWriter appends one text line per event to
 * a file opened for appending and flushes after each line. readJournals parses each file back into
 * JournalEntry records, joining every outcome line to the open intent with the same kind and
 * token. Fields are split on single spaces, so kinds and tokens must not contain spaces.
 */
#include "Journal.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

JournalWriter::JournalWriter(const QString &path)
{
    // Append mode: reopening a journal keeps the lines already in it.
    file_ = std::fopen(QFile::encodeName(path).constData(), "a");
    if (!file_)
        throw std::runtime_error("cannot write the journal " + path.toStdString());
}

JournalWriter::~JournalWriter() { std::fclose(file_); }

void JournalWriter::line(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file_);
    std::fflush(file_); // a kill right after must still find this line
}

void JournalWriter::intent(const QString &kind, const QString &token, const QString &extra)
{
    // trimmed drops the trailing space left when extra is empty.
    line(QString("I %1 %2 %3").arg(kind, token, extra).trimmed());
}

void JournalWriter::done(const QString &kind, const QString &token, double ms, const QString &result)
{
    // The time is written with three decimals, so 12.3456 becomes "12.346".
    line(QString("C %1 %2 %3 %4").arg(kind, token).arg(ms, 0, 'f', 3).arg(result).trimmed());
}

void JournalWriter::conflict(const QString &kind, const QString &token, double ms)
{
    line(QString("X %1 %2 %3").arg(kind, token).arg(ms, 0, 'f', 3));
}

void JournalWriter::failed(const QString &kind, const QString &token, double ms, const QString &message)
{
    // The message is flattened to one line, since the reader splits the file at newlines.
    QString flat = message;
    flat.replace('\n', ' ').replace('\r', ' ');
    line(QString("F %1 %2 %3 %4").arg(kind, token).arg(ms, 0, 'f', 3).arg(flat));
}

namespace {

Outcome outcomeOf(QChar tag)
{
    switch (tag.toLatin1()) {
    case 'C': return Outcome::Done;
    case 'X': return Outcome::Conflict;
    case 'F': return Outcome::Failed;
    default: return Outcome::Unfinished;
    }
}

void readOne(const QString &path, std::vector<JournalEntry> &entries)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return; // a workstation that never started leaves no journal
    // The file name without its last suffix, which becomes each entry's source.
    const QString source = QFileInfo(path).completeBaseName();
    // The open intent of each (kind, token): its outcome line completes it.
    std::map<std::pair<QString, QString>, size_t> open;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString text = QString::fromUtf8(raw);
        const QStringList parts = text.split(' ');
        // Also skips the empty piece after the final newline.
        if (parts.size() < 3 || parts[0].size() != 1)
            continue; // a line cut short by a kill
        const QChar tag = parts[0][0];
        const auto key = std::make_pair(parts[1], parts[2]);
        if (tag == 'I') {
            // A second intent with the same key replaces the open index, so the earlier intent
            // stays Unfinished.
            open[key] = entries.size();
            entries.push_back({source, parts[1], parts[2], parts.mid(3).join(' '), {}, Outcome::Unfinished, 0, {}});
            continue;
        }
        // An outcome line needs at least its ms field.
        if (parts.size() < 4)
            continue;
        auto it = open.find(key);
        JournalEntry *e = nullptr;
        if (it != open.end()) {
            e = &entries[it->second];
            open.erase(it);
        } else {
            // An outcome with no matching intent still becomes an entry of its own, with no extra.
            entries.push_back({source, parts[1], parts[2], {}, {}, Outcome::Unfinished, 0, {}});
            e = &entries.back();
        }
        e->outcome = outcomeOf(tag);
        e->ms = parts[3].toDouble();
        // The rest of the line, from the fifth field on, is joined back with spaces.
        if (tag == 'C')
            e->result = parts.mid(4).join(' ');
        if (tag == 'F')
            e->message = parts.mid(4).join(' ');
    }
}

} // namespace

// Entries come in path order and, within a file, in line order; a path that cannot be opened adds
// nothing.
std::vector<JournalEntry> readJournals(const QStringList &paths)
{
    std::vector<JournalEntry> entries;
    for (const QString &path : paths)
        readOne(path, entries);
    return entries;
}
