/*
 * Two record operations shared by grids. Each acts on the source's dataset and runs the dataset
 * call through guard::guarded, so errors go to the given report sink.
 */
#include "RecordActions.h"

#include "DataSource.h"
#include "fb/DataSet.h"

namespace widgets {

using fb::DataSet;

bool deleteCurrentRecord(DataSource *source, const DeleteConfirmation &confirm, const guard::ErrorSink &report)
{
    DataSet *ds = source ? source->dataSet() : nullptr;
    if (!ds || !ds->isOpen() || ds->isEmpty() || !ds->canModify())
        return false;
    // A missing confirmation callback counts as a refusal.
    if (!(confirm && confirm()))
        return false;
    return guard::guarded(report, [&] { ds->remove(); });
}

void cancelUntouchedInsert(DataSource *source, const guard::ErrorSink &report)
{
    DataSet *ds = source ? source->dataSet() : nullptr;
    if (ds && ds->state() == DataSet::State::Insert && !ds->isModified())
        guard::guarded(report, [&] { ds->cancel(); });
}

} // namespace widgets
