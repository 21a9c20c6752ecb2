#include "DeleteConfirmation.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace widgets {

DeleteConfirmation defaultDeleteConfirmation(QWidget *parent)
{
    QPointer<QWidget> owner(parent);
    return [owner]() {
        // The question and its two buttons stand as written whatever the desk's language
        // (the message box would otherwise take Qt's translated button texts).
        QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                        QStringLiteral("Delete record?"), QMessageBox::NoButton, owner.data());
        box.setObjectName("deleteRecordBox");
        QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        ok->setObjectName("deleteRecordOk");
        cancel->setObjectName("deleteRecordCancel");
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == ok;
    };
}

} // namespace widgets
