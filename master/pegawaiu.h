#pragma once

#include "MaintenanceView.h"

#include <functional>

class QPushButton;
class TFormSalinHak;

// Users and their privilege flags: the table EMPLOYEES in a grid ordered by name, passwords
// drawn masked, flags as check boxes; a user is found again by name after Refresh. A changed
// flag takes effect at that user's next sign-in.
class TForm1_pegawai : public MaintenanceView {
    Q_OBJECT
public:
    explicit TForm1_pegawai(QWidget *owner);

    widgets::DBGrid *grid1 = nullptr;
    QPushButton *btn_salinHak = nullptr; // "Salin hak akses…"

    // Copies flags chosen in the dialog from another user to the current row's user, in
    // one transaction, and reads the row again. The dialog is made by makeCopyDialog.
    void btn_salinHakClick();
    // Tests answer the dialog themselves; the default runs it modally.
    std::function<bool(TFormSalinHak &)> runCopyDialog;
};
