/*
 * Asks for the database user name, password and role in a modal dialog prefilled from the
 * connection parameters, and writes them back only when the user accepts.
 */
#include "DatabaseLoginDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

bool DatabaseLoginDialog::askLogin(fb::ConnectionParams &params)
{
    // The dialog lives on the stack and every widget and the form layout are its children, so all
    // of them are freed when the function returns.
    QDialog dialog;
    dialog.setObjectName("DatabaseLogin");
    dialog.setWindowTitle("Database login");
    auto *user = new QLineEdit(params.userName, &dialog);
    user->setObjectName("UserName");
    auto *password = new QLineEdit(params.password, &dialog);
    password->setObjectName("Password");
    password->setEchoMode(QLineEdit::Password);
    auto *role = new QLineEdit(params.role, &dialog);
    role->setObjectName("Role");
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // Passing the dialog installs this form as the dialog's layout.
    auto *form = new QFormLayout(&dialog);
    // The name comes from the connection file: shown as it stands, never as markup.
    auto *databaseName = new QLabel(params.databaseName, &dialog);
    databaseName->setObjectName("DatabaseName");
    databaseName->setTextFormat(Qt::PlainText);
    form->addRow(databaseName);
    form->addRow("User Name :", user);
    form->addRow("Password :", password);
    form->addRow("Role :", role);
    form->addRow(buttons);
    // Focus starts in the password box rather than in the first row.
    password->setFocus();

    // Cancel or closing the window returns false and leaves params untouched; only acceptance
    // copies the three edited texts back.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    params.userName = user->text();
    params.password = password->text();
    params.role = role->text();
    return true;
}
