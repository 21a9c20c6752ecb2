#include "SaveFileDialog.h"

#include "SaveTarget.h"
#include "guard/Guard.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace files {

namespace {

SaveFileAsker &installedAsker()
{
    static SaveFileAsker asker;
    return asker;
}

// The question before a file is replaced is asked here, on the final name, for whichever
// dialog Qt shows. Qt's own dialog checks the name with its default suffix, but the
// desktop's own dialog (GTK on GNOME, Xfce, MATE, Cinnamon) checks the name as typed
// ("laporan") and Qt adds the suffix after it returns, so "laporan.csv" would be replaced
// unasked. Both dialogs therefore leave the question to this one (DontConfirmOverwrite),
// which runs when the person presses Save and keeps the dialog open on No.
class AskingSaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        // Qt's own dialog reads quotes as the bounds of several names, and a name typed with
        // them would be saved under a part of it, in another folder: refused here, the
        // dialog open for another name.
        if (const auto *typed = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            typed && typed->text().contains(QLatin1Char('"'))) {
            refuse(QStringLiteral("Nama berkas tidak boleh memuat tanda petik (\"). Ketik nama tanpa tanda petik."));
            return;
        }
        const QStringList names = selectedFiles(); // the default suffix already added
        if (names.size() == 1 && QFileInfo(names.first()).isFile() && !replaceConfirmed(names.first())) {
            // Qt's own dialog stays open for another name. The desktop's dialog has ended
            // its run with the answer already; it is shown again with the name.
            if (!isQtsOwnDialog())
                declinedName_ = names.first();
            return;
        }
        QFileDialog::accept();
    }

    // The name whose replacement was declined in the desktop's dialog, which has closed:
    // the dialog is to be asked again. Empty otherwise.
    const QString &declinedName() const { return declinedName_; }

private:
    // Qt's own dialog has its widgets; the desktop's has none of them.
    bool isQtsOwnDialog() const { return findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) != nullptr; }

    bool replaceConfirmed(const QString &path)
    {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("%1 sudah ada.\nGanti berkas itu?").arg(QFileInfo(path).fileName()),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName("replaceQuestion");
        box.setTextFormat(Qt::PlainText); // a typed name is never markup
        box.setDefaultButton(QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ya"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Tidak"));
        return box.exec() == QMessageBox::Yes;
    }

    void refuse(const QString &message)
    {
        QMessageBox box(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
        box.setObjectName("nameRefused");
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    QString declinedName_;
};

// The dialog's answer as a list: one name, or none when cancelled; more than one when the
// typed text read as several names.
QStringList askWithDialog(QWidget *parent, const SaveFileRequest &request)
{
    QString preselected = request.suggestedPath;
    for (;;) {
        AskingSaveDialog dialog(parent, request.caption, preselected, request.filter);
        dialog.setObjectName("saveFileDialog");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked in accept(), on the final name
        dialog.selectFile(preselected);
        if (dialog.exec() == QDialog::Accepted)
            return dialog.selectedFiles();
        if (dialog.declinedName().isEmpty())
            return {};
        preselected = dialog.declinedName();
    }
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
