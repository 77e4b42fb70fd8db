#pragma once
// The link of a control that hears the data events itself (the grid's model,
// the navigator, the dataset log, the lookup combo's list): each event goes
// to its owner, after DataLink has kept track of the open and edit states.
#include "components/DataLink.h"
// DataLink hands out its QPointer inline: complete types.
#include "components/DataSet.h"
#include "components/DataSource.h"
#include "controls/ozorvikcontrols_export.h"

namespace zorvik {

class OZORVIKCONTROLS_EXPORT LinkOwner {
public:
    // Only UpdateRecord may throw (see DataLink::dataEvent).
    virtual void dataEvent(DataEvent event, const DataEventInfo& info) = 0;
    virtual void activeChanged() {}
    virtual void editingChanged() {}

protected:
    ~LinkOwner() = default;
};

class OZORVIKCONTROLS_EXPORT OwnerLink final : public DataLink {
public:
    explicit OwnerLink(LinkOwner& owner)
        : owner_(owner)
    {}

protected:
    void dataEvent(DataEvent event, const DataEventInfo& info) override
    {
        DataLink::dataEvent(event, info);
        owner_.dataEvent(event, info);
    }
    void activeChanged() override { owner_.activeChanged(); }
    void editingChanged() override { owner_.editingChanged(); }

private:
    LinkOwner& owner_;
};

} // namespace zorvik
