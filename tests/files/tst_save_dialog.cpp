// Qt's own save dialog, driven in process: the question before replacing a file comes on the
// final name (the default suffix added), No keeps the dialog open, Ya returns the name; a
// typed name with quotes is refused in the dialog instead of being read as other names.
#include "files/SaveFileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs step on the modal window of that name once it is the one in front.
void whenModal(const QString &name, const std::function<void(QWidget *)> &step)
{
    QTimer::singleShot(20, [name, step] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name && modal->isVisible())
            step(modal);
        else
            whenModal(name, step);
    });
}

// Types a name into the dialog and presses Save; then comes the step for what it opens.
void typeAndSave(QWidget *dialog, const QString &name)
{
    dialog->findChild<QLineEdit *>("fileNameEdit")->setText(name);
    QMetaObject::invokeMethod(dialog, "accept"); // the Save button's slot
}

void answer(QWidget *box, QMessageBox::StandardButton button)
{
    static_cast<QMessageBox *>(box)->button(button)->click();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const files::SaveFileRequest Request(const QString &folder)
{
    return {"Ekspor ke CSV", folder + "/baru.csv", "Berkas CSV (*.csv)", "csv"};
}

} // namespace

class TestSaveDialog : public QObject {
    Q_OBJECT

private slots:
    void noKeepsTheDialogAndQuotesAreRefused()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath("laporan.csv");
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("lama\n");
        file.close();
        bool asked = false, refused = false, stillOpen = false;

        whenModal("saveFileDialog", [&](QWidget *dialog) {
            whenModal("replaceQuestion", [&](QWidget *box) {
                asked = static_cast<QMessageBox *>(box)->text().startsWith("laporan.csv sudah ada.");
                whenModal("saveFileDialog", [&](QWidget *again) {
                    stillOpen = true;
                    whenModal("nameRefused", [&](QWidget *refusal) {
                        refused = true;
                        whenModal("saveFileDialog", [](QWidget *last) { static_cast<QDialog *>(last)->reject(); });
                        answer(refusal, QMessageBox::Ok);
                    });
                    typeAndSave(again, dir.filePath("ber\"petik\".csv"));
                });
                answer(box, QMessageBox::No);
            });
            typeAndSave(dialog, dir.filePath("laporan")); // the suffix is added: laporan.csv
        });
        const QString chosen = files::askSaveFile(nullptr, Request(dir.path()));

        QVERIFY(asked);
        QVERIFY(stillOpen);
        QVERIFY(refused);
        QCOMPARE(chosen, QString());
        QCOMPARE(contents(existing), QByteArray("lama\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"laporan.csv"});
    }

    void yesGivesTheFinalName()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("laporan.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        whenModal("saveFileDialog", [&](QWidget *dialog) {
            whenModal("replaceQuestion", [](QWidget *box) { answer(box, QMessageBox::Yes); });
            typeAndSave(dialog, dir.filePath("laporan"));
        });
        QCOMPARE(files::askSaveFile(nullptr, Request(dir.path())), dir.filePath("laporan.csv"));
    }
};

QTEST_MAIN(TestSaveDialog)
#include "tst_save_dialog.moc"
