#pragma once

#include "CopyRights.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QTableWidget;

// "Salin hak akses…": picks another user, shows both users' flags side by side and lets
// the person tick which flags to copy to the user being changed. Flags that differ are
// ticked at first; copying is left to the caller (copyRights) once the dialog is accepted.
// It opens with no user chosen and Batal as the default button; Salin lists what changes
// on whom and asks before the dialog is accepted.
class TFormSalinHak : public QDialog {
    Q_OBJECT
public:
    TFormSalinHak(const UserFlags &target, const QList<UserFlags> &others, QWidget *parent = nullptr);

    // The chosen user; null until one is chosen.
    const UserFlags *source() const;
    QStringList flagsToCopy() const;
    // Picks the source user by name; false when there is none of that name.
    bool chooseSource(const QString &nama);
    void setTicked(const QString &flag, bool ticked);
    // What copying the ticked flags changes on the target; empty when nothing changes.
    QString changeSummary() const;

    QComboBox *cbSumber = nullptr;
    QTableWidget *tabelHak = nullptr;
    QDialogButtonBox *tombol = nullptr;

    enum Column { FlagColumn, TargetColumn, SourceColumn, CopyColumn };

private:
    static constexpr int DesignedWidth = 460;

    void showSource();
    void confirmAndAccept();
    int rowOf(const QString &flag) const;
    int widthForNames();

    UserFlags target_;
    QList<UserFlags> others_;
};
