/*
 * Keeps a configuration document in memory as an XmlElement tree and loads and saves it through
 * xmldocument. Section and value names pass through elementName before lookup or creation, so any
 * string can serve as a key. Writes use childOrNew, so missing sections and values are created on
 * demand. load resets to the empty root before reading, and save writes the serialized tree
 * through files::writeFileSafely, keeping the failure text in lastSaveError_.
 */
#include "XmlFileStorage.h"

#include "files/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// "Read-only" is the owner's write bit: checked on the bit rather than with access(),
// which says yes to root for every file.
bool isMarkedReadOnly(const QString &path)
{
    const QFileInfo info(path);
    // A missing file is not read-only, so save goes on and creates it.
    return info.exists()
        && (!(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable());
}

// A value element holds text only.
void assignText(XmlElement &element, const QString &value)
{
    element.children.clear();
    element.text = value;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameCharacter(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == u'.' || c == u'-';
}

} // namespace

XmlFileStorage::XmlFileStorage()
{
    clear();
}

void XmlFileStorage::clear()
{
    root_ = XmlElement{QString::fromLatin1(defaultRootName), {}, {}, {}};
}

void XmlFileStorage::load(const QString &path)
{
    fileName_ = path;
    // Cleared before any check, so a missing file or a thrown error leaves the empty root, and
    // fileName_ already names path.
    clear();
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw XmlFileError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // The size is checked before readAll, so an oversized file's content is never read.
    if (maxBytes_ > 0 && file.size() > maxBytes_)
        throw XmlFileError(QStringLiteral("%1: lebih besar dari %2 byte").arg(path).arg(maxBytes_));
    root_ = xmldocument::parse(file.readAll(), path, maxDepth_);
}

bool XmlFileStorage::save(const QString &path) const
{
    lastSaveError_.clear();
    // An empty path or read-only file returns false with lastSaveError_ left empty, which tells a
    // skipped save from a failed one.
    if (path.isEmpty() || isMarkedReadOnly(path))
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        lastSaveError_ = files::saveFailureMessage(path, errno, false);
        return false;
    }
    try {
        files::writeFileSafely(path, xmldocument::serialize(root_));
    } catch (const files::SafeWriteError &e) {
        lastSaveError_ = e.message();
        return false;
    }
    return true;
}

bool XmlFileStorage::sectionExists(const QString &section) const
{
    return root_.child(elementName(section)) != nullptr;
}

const XmlElement *XmlFileStorage::value(const QString &section, const QString &name) const
{
    const XmlElement *sectionElement = root_.child(elementName(section));
    return sectionElement ? sectionElement->child(elementName(name)) : nullptr;
}

bool XmlFileStorage::valueExists(const QString &section, const QString &name) const
{
    return value(section, name) != nullptr;
}

QString XmlFileStorage::readString(const QString &section, const QString &name,
                                   const QString &defaultValue) const
{
    const XmlElement *element = value(section, name);
    return element ? element->text : defaultValue;
}

void XmlFileStorage::writeString(const QString &section, const QString &name,
                                 const QString &value)
{
    assignText(root_.childOrNew(elementName(section)).childOrNew(elementName(name)), value);
}

QString XmlFileStorage::rootValue(const QString &name) const
{
    // Unlike section lookups, the name is not passed through elementName, and the match ignores
    // letter case.
    const XmlElement *element = root_.child(name, Qt::CaseInsensitive);
    return element ? element->text : QString();
}

void XmlFileStorage::setRootValue(const QString &name, const QString &value)
{
    assignText(root_.childOrNew(elementName(name)), value);
}

QString XmlFileStorage::elementName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("_");
    QString result = name;
    for (qsizetype i = 0; i < result.size(); ++i) {
        // Example: "2nd view" becomes "_nd_view": a digit cannot start a name and a space is not
        // allowed anywhere.
        const bool valid = i == 0 ? isNameStart(result.at(i)) : isNameCharacter(result.at(i));
        if (!valid)
            result[i] = u'_';
    }
    return result;
}
