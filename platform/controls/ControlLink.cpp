/*
 * Passes each event on to its handler. The test before each call is needed because calling an
 * empty std::function throws std::bad_function_call.
 */
#include "ControlLink.h"

namespace zorvik {

void ControlLink::activeChanged() { if (onActiveChanged) onActiveChanged(); }
void ControlLink::editingChanged() { if (onEditingChanged) onEditingChanged(); }
void ControlLink::recordChanged(Field* field) { if (onRecordChanged) onRecordChanged(field); }
void ControlLink::dataSetChanged() { if (onDataSetChanged) onDataSetChanged(); }
// Nothing is caught here, so an exception from the handler reaches whoever asked for the update.
void ControlLink::updateData() { if (onUpdateData) onUpdateData(); }
void ControlLink::rowsReset() { if (onRowsReset) onRowsReset(); }
void ControlLink::rowInserted(int row) { if (onRowInserted) onRowInserted(row); }
void ControlLink::rowRemoved(int row) { if (onRowRemoved) onRowRemoved(row); }
void ControlLink::rowChanged(int row) { if (onRowChanged) onRowChanged(row); }
void ControlLink::currentRowChanged(int row) { if (onCurrentRowChanged) onCurrentRowChanged(row); }

} // namespace zorvik
