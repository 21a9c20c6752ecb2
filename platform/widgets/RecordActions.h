#pragma once

#include "DeleteConfirmation.h"
#include "guard/Guard.h"

namespace widgets {

class DataSource;

// What the grid and the vertical grid do alike to the current record of their source.

// Ctrl+Delete: asks "Delete record?" and deletes the current record (a row being inserted
// is just dropped). False when there is nothing to delete, the user refused, or it failed
// (the error goes to report).
bool deleteCurrentRecord(DataSource *source, const DeleteConfirmation &confirm, const guard::ErrorSink &report);

// Leaving the control drops a new record nobody typed into.
void cancelUntouchedInsert(DataSource *source, const guard::ErrorSink &report);

} // namespace widgets
