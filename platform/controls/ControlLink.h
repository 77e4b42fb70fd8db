#pragma once
// The data link a control owns: each hook forwards to the control's handler
// when one is set, so a control reacts only to the events it cares about.
#include "DataLink.h"
// DataLink and DataSource hand out their QPointers inline: complete types.
#include "DataSet.h"
#include "DataSource.h"
#include "ozorvikcontrols_export.h"

#include <functional>

namespace zorvik {

class OZORVIKCONTROLS_EXPORT ControlLink final : public DataLink {
public:
    std::function<void()> onActiveChanged;
    std::function<void()> onEditingChanged;
    std::function<void(Field*)> onRecordChanged;
    std::function<void()> onDataSetChanged;
    std::function<void()> onUpdateData; // may throw: refuses the post
    std::function<void()> onRowsReset;
    std::function<void(int)> onRowInserted;
    std::function<void(int)> onRowRemoved;
    std::function<void(int)> onRowChanged;
    std::function<void(int)> onCurrentRowChanged;

protected:
    void activeChanged() override;
    void editingChanged() override;
    void recordChanged(Field* field) override;
    void dataSetChanged() override;
    void updateData() override;
    void rowsReset() override;
    void rowInserted(int row) override;
    void rowRemoved(int row) override;
    void rowChanged(int row) override;
    void currentRowChanged(int row) override;
};

} // namespace zorvik
