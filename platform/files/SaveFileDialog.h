#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace files {

struct SaveFileRequest {
    QString caption;
    QString suggestedPath;
    QString filter;        // "Berkas CSV (*.csv);;Semua berkas (*)"
    QString defaultSuffix; // without the dot: "csv", "pdf"
};

// Asks where to save with the save dialog (Qt's own or the desktop's); the path to write,
// or empty when the person cancelled or the choice was refused (the reason then shown
// through the standard error report). A file that exists under the final name, default
// suffix included, is replaced only after the person's yes; a typed name with a quote is
// refused in the dialog.
QString askSaveFile(QWidget *parent, const SaveFileRequest &request);

// Replaces the dialog (tests); the asker gets the suggested path and returns the name as
// typed, to which the default suffix is added as the dialog would. Empty restores it.
using SaveFileAsker = std::function<QString(QWidget *parent, const QString &suggestedPath)>;
void setSaveFileAsker(SaveFileAsker asker);

// A name without a suffix gets the default one, as the dialog gives it.
QString withDefaultSuffix(const QString &path, const QString &suffix);

} // namespace files
