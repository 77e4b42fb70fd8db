#include "DataLink.h"

#include "Application.h"
#include "DataSet.h"
#include "DataSource.h"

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
    detach();
    source_ = source;
    attach();
    Application::guarded([this] {
        dataSetChanged();
        onStateChanged();
        rowsReset();
        recordChanged(nullptr);
    });
}

void DataLink::detach()
{
    for (const auto& c : std::as_const(connections_))
        QObject::disconnect(c);
    connections_.clear();
    for (const auto& c : std::as_const(rowConnections_))
        QObject::disconnect(c);
    rowConnections_.clear();
    if (source_)
        source_->links_.removeAll(this);
}

// Every notification reaches the control inside the exception boundary: a
// control that fails to show a value must not unwind through Qt.
void DataLink::attach()
{
    if (!source_)
        return;
    source_->links_.append(this);
    DataSource* s = source_;
    auto relay = [this](auto&& f) { return [this, f](auto... args) { Application::guarded([&] { f(args...); }); }; };
    connections_ << QObject::connect(s, &DataSource::stateChanged, s, relay([this] { onStateChanged(); }))
                 << QObject::connect(s, &DataSource::dataChanged, s, relay([this](Field* f) { recordChanged(f); }))
                 << QObject::connect(s, &DataSource::dataSetChanged, s, relay([this] {
                        reconnectRows();
                        dataSetChanged();
                        rowsReset();
                        recordChanged(nullptr);
                    }));
    reconnectRows();
}

void DataLink::reconnectRows()
{
    for (const auto& c : std::as_const(rowConnections_))
        QObject::disconnect(c);
    rowConnections_.clear();
    DataSet* ds = dataSet();
    if (!ds || !source_)
        return;
    QObject* ctx = source_;
    auto relay = [this](auto&& f) { return [this, f](auto... args) { Application::guarded([&] { f(args...); }); }; };
    rowConnections_ << QObject::connect(ds, &DataSet::rowsReset, ctx, relay([this] { rowsReset(); }))
                    << QObject::connect(ds, &DataSet::rowInserted, ctx, relay([this](int r) { rowInserted(r); }))
                    << QObject::connect(ds, &DataSet::rowRemoved, ctx, relay([this](int r) { rowRemoved(r); }))
                    << QObject::connect(ds, &DataSet::rowChanged, ctx, relay([this](int r) { rowChanged(r); }))
                    << QObject::connect(ds, &DataSet::currentRowChanged, ctx,
                                        relay([this](int r) { currentRowChanged(r); }));
}

void DataLink::onStateChanged()
{
    const bool a = active(), e = editing();
    if (a != wasActive_) {
        wasActive_ = a;
        activeChanged();
    }
    if (e != wasEditing_) {
        wasEditing_ = e;
        editingChanged();
    }
}

} // namespace zorvik
