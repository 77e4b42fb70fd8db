/*
 * Ties one control to a data source and turns the source's events into hooks. The link enters
 * itself in the source's list and leaves it on relinking or destruction. State events are compared
 * with the last known state, so the hooks fire only on a real change.
 */
#include "components/DataLink.h"

#include "components/Application.h"
#include "components/DataSet.h"
#include "components/DataSource.h"

namespace zorvik {

DataLink::DataLink() = default;

DataLink::~DataLink()
{
    detach();
}

DataSet* DataLink::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

bool DataLink::active() const
{
    const DataSet* ds = dataSet();
    return ds && ds->isActive();
}

bool DataLink::editing() const
{
    const DataSet* ds = dataSet();
    return ds && ds->isEditing();
}

void DataLink::setDataSource(DataSource* source)
{
    if (source_ == source)
        return;
    // Must run before source_ changes, because detach() removes the link from the source that
    // source_ still names.
    detach();
    source_ = source;
    if (source_)
        source_->links_.append(this);
    // The control now shows another dataset, or none.
    Application::guarded([this] {
        dataEvent(DataEvent::DataSetChanged, {});
        dataEvent(DataEvent::StateChanged, {});
        dataEvent(DataEvent::RecordChanged, {});
    });
}

void DataLink::detach()
{
    if (source_)
        source_->links_.removeAll(this);
}

void DataLink::dataEvent(DataEvent event, const DataEventInfo& info)
{
    switch (event) {
    case DataEvent::StateChanged:
        checkState();
        break;
    case DataEvent::DataSetChanged:
        dataSetChanged();
        break;
    case DataEvent::RecordChanged:
        recordChanged(info.field);
        break;
    case DataEvent::UpdateRecord:
        updateData();
        break;
    // Scrolling and row events have no hook; a link that needs them overrides dataEvent.
    default:
        break;
    }
}

void DataLink::checkState()
{
    const bool a = active(), e = editing();
    if (a != wasActive_) {
        // Stored before the hook runs, so an event raised inside the hook does not report the same
        // change twice.
        wasActive_ = a;
        activeChanged();
    }
    if (e != wasEditing_) {
        wasEditing_ = e;
        editingChanged();
    }
}

} // namespace zorvik
