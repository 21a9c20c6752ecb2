#pragma once

#include "CopyRights.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QTableWidget;

// "Salin hak akses…": picks another user, shows both users' flags side by side and lets
// the person tick which flags to copy to the user being changed. Flags that differ are
// ticked at first; copying is left to the caller (copyRights) once the dialog is accepted.
class TFormSalinHak : public QDialog {
    Q_OBJECT
public:
    TFormSalinHak(const UserFlags &target, const QList<UserFlags> &others, QWidget *parent = nullptr);

    // The chosen user; null when there is no other user.
    const UserFlags *source() const;
    QStringList flagsToCopy() const;
    // Picks the source user by name; false when there is none of that name.
    bool chooseSource(const QString &nama);
    void setTicked(const QString &flag, bool ticked);

    QComboBox *cbSumber = nullptr;
    QTableWidget *tabelHak = nullptr;
    QDialogButtonBox *tombol = nullptr;

    enum Column { FlagColumn, TargetColumn, SourceColumn, CopyColumn };

private:
    void showSource();
    int rowOf(const QString &flag) const;

    UserFlags target_;
    QList<UserFlags> others_;
};
