#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The institution's name and address shown on the home view and printed on reports, and
// how the fee statement asks for payment. The installer leaves them in
// "tarven-institusi.ini" beside the executable (UTF-8, group [institusi], keys nama and
// alamat; group [pembayaran], keys baris1 to baris3 and rekening); they are read once and
// fixed for the run.
struct InstallationIdentity {
    static constexpr auto fileName = "tarven-institusi.ini";
    static constexpr int paymentLineCount = 3;

    QString name;
    QString address;
    // The fee statement's payment instruction, line by line; none gives the statement's
    // own wording.
    QStringList paymentLines = {};
    // The account the fee is paid into, named by the statement's own wording.
    QString bankAccount = {};

    // A missing file or key gives empty texts.
    static InstallationIdentity read(const QString &folder);
    // Returns false, with the reason in *error (Indonesian), when the file cannot be
    // written; the file is then as it was. Other sections of the file are kept.
    bool write(const QString &folder, QString *error) const;

private:
    void fill(QSettings &ini) const;
};
