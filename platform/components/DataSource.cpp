#include "components/DataSource.h"

#include "components/Application.h"
#include "components/DataLink.h"
#include "components/DataSet.h"

namespace zorvik {

DataSource::DataSource(QObject* parent, const QString& name)
    : QObject(parent)
{
    setObjectName(name);
}

DataSource::~DataSource()
{
    // Whoever listens may be half destroyed already (a form deleting its
    // children): a source going away tells nobody.
    for (DataLink* l : std::as_const(links_))
        l->source_ = nullptr;
    links_.clear();
    if (dataSet_)
        dataSet_->sources_.removeAll(this);
}

int DataSource::state() const
{
    return dataSet_ ? dataSet_->stateValue() : int(DataSetState::Inactive);
}

void DataSource::setDataSet(DataSet* ds)
{
    if (dataSet_ == ds)
        return;
    if (dataSet_)
        dataSet_->sources_.removeAll(this);
    if (ds)
        ds->sources_.append(this);
    takeDataSet(ds);
}

// Every link now shows another dataset, or none.
void DataSource::takeDataSet(DataSet* ds)
{
    dataSet_ = ds;
    distribute(DataEvent::DataSetChanged, {});
    distribute(DataEvent::RecordChanged, {});
    distribute(DataEvent::StateChanged, {});
    Application::guarded([this] { emit stateChanged(); });
}

void DataSource::processEvent(DataEvent event, const DataEventInfo& info)
{
    distribute(event, info);
    switch (event) {
    case DataEvent::StateChanged:
        Application::guarded([this] { emit stateChanged(); });
        break;
    case DataEvent::RecordChanged:
        Application::guarded([&] { emit dataChanged(info.field); });
        break;
    case DataEvent::RowsAppended:
    case DataEvent::ReadEnded:
        Application::guarded([this] { emit readProgress(); });
        break;
    default:
        break;
    }
}

void DataSource::distribute(DataEvent event, const DataEventInfo& info)
{
    // A link may go away while the event travels (a control that reacts by
    // closing its window): only those still linked hear it.
    const QList<DataLink*> links = links_;
    for (DataLink* l : links) {
        if (!links_.contains(l))
            continue;
        if (event == DataEvent::UpdateRecord)
            l->dataEvent(event, info); // a refusal stops the post
        else
            Application::guarded([&] { l->dataEvent(event, info); });
    }
}

} // namespace zorvik
