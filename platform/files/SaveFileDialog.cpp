#include "SaveFileDialog.h"

#include "SaveTarget.h"
#include "guard/Guard.h"

#include <QFileDialog>
#include <QFileInfo>

namespace files {

namespace {

SaveFileAsker &installedAsker()
{
    static SaveFileAsker asker;
    return asker;
}

// The dialog's answer as a list: one name, or none when cancelled; more than one when the
// typed text read as several names.
QStringList askWithDialog(QWidget *parent, const SaveFileRequest &request)
{
    QFileDialog dialog(parent, request.caption, request.suggestedPath, request.filter);
    dialog.setObjectName("saveFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.suggestedPath);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QStringList askForNames(QWidget *parent, const SaveFileRequest &request)
{
    if (const SaveFileAsker &asker = installedAsker()) {
        const QString typed = asker(parent, request.suggestedPath);
        return typed.isEmpty() ? QStringList() : QStringList{withDefaultSuffix(typed, request.defaultSuffix)};
    }
    return askWithDialog(parent, request);
}

} // namespace

QString withDefaultSuffix(const QString &path, const QString &suffix)
{
    if (suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

void setSaveFileAsker(SaveFileAsker asker) { installedAsker() = std::move(asker); }

QString askSaveFile(QWidget *parent, const SaveFileRequest &request)
{
    const QStringList names = askForNames(parent, request);
    if (names.isEmpty())
        return {};
    const QString refusal = names.size() == 1
                                ? saveTargetRefusal(names.first())
                                : QStringLiteral("Nama yang diketik terbaca sebagai beberapa berkas; ketik satu "
                                                 "nama berkas tanpa tanda petik.");
    if (refusal.isEmpty())
        return names.first();
    guard::showStandardError(refusal);
    return {};
}

} // namespace files
