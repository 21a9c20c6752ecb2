#include "SecretFile.h"

#include "files/SafeFileWriter.h"

#include <grp.h>
#include <stdexcept>

namespace {

gid_t groupId(const QString &group)
{
    const QByteArray name = group.toLocal8Bit();
    const struct group *entry = ::getgrnam(name.constData());
    if (!entry)
        throw std::runtime_error(QStringLiteral("grup %1 tidak ada; tidak ada yang ditulis").arg(group).toStdString());
    return entry->gr_gid;
}

} // namespace

void writeSecretFile(const QString &path, const QByteArray &content, const QString &group)
{
    // The temporary file is made with mode 0600 and only then given its group and mode, so
    // no other account may read it at any moment.
    files::SafeFileWriter writer(path);
    writer.withMode(group.isEmpty() ? 0600 : 0640);
    if (!group.isEmpty())
        writer.withGroup(groupId(group));
    writer.write(content);
}
