#include "DataSource.h"

#include "DataLink.h"
#include "DataSet.h"

namespace zorvik {

DataSource::DataSource(QObject* parent, const QString& name) : QObject(parent)
{
    setObjectName(name);
}

DataSource::~DataSource()
{
    // Whoever listens may be half destroyed already (a form deleting its
    // children): a source going away tells nobody.
    blockSignals(true);
    setDataSet(nullptr);
    for (DataLink* l : std::as_const(links_))
        l->source_ = nullptr;
}

int DataSource::state() const
{
    return dataSet_ ? dataSet_->stateValue() : int(DataSetState::Inactive);
}

void DataSource::setDataSet(DataSet* ds)
{
    if (dataSet_ == ds)
        return;
    for (const auto& c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
    if (dataSet_)
        dataSet_->sources_.removeAll(this);
    dataSet_ = ds;
    if (ds) {
        ds->sources_.append(this);
        connections_ << connect(ds, &DataSet::stateChanged, this, &DataSource::stateChanged)
                     << connect(ds, &DataSet::dataChanged, this, &DataSource::dataChanged)
                     << connect(ds, &QObject::destroyed, this, [this] {
                            connections_.clear();
                            emit dataSetChanged();
                            emit stateChanged();
                        });
    }
    emit dataSetChanged();
    emit stateChanged();
}

void DataSource::updateRecord()
{
    for (DataLink* l : std::as_const(links_))
        l->updateData();
}

} // namespace zorvik
