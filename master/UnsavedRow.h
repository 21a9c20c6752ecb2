#pragma once

#include <QString>

class QWidget;
namespace fb {
class DataSet;
}

// A row typed into a maintenance view and not yet stored, at the moment the view is to go.
// Nothing typed is dropped without a word: with someone at the screen the row is asked
// about; on an unattended end it is stored when it can be, otherwise its values are
// written to the log before it is dropped.

// Whether the dataset holds a new or changed row that is not stored yet.
bool hasUnsavedRow(const fb::DataSet &dataSet);

enum class UnsavedRowAnswer { Save, Discard, Stay };
// "Simpan perubahan?" with Ya (the default), Tidak and Batal. A box closed any other way
// (Escape, the window's close, the program ending) answers Stay.
UnsavedRowAnswer askSaveChanges(QWidget *parent);

// Asks about an unsaved row and carries out the answer; whether the view may go. A post
// that fails is reported and keeps the view and the row as typed.
bool settleUnsavedRow(fb::DataSet &dataSet, QWidget *parent);

// Stores an unsaved row if it can be stored; otherwise writes its values to the log and
// drops it. Never throws.
void settleUnsavedRowUnattended(fb::DataSet &dataSet);

// The current row's values as one log line ("NAMA='Andi', NIP=NULL").
QString describeCurrentRow(const fb::DataSet &dataSet);
