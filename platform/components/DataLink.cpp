#include "DataLink.h"

#include "Application.h"
#include "DataSet.h"
#include "DataSource.h"

namespace zorvik {

namespace {
// A slot that runs `f` inside the exception boundary.
template <class F>
auto guardedSlot(F f)
{
    return [f](auto... args) { Application::guarded([&] { f(args...); }); };
}
} // namespace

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
    connections_ << QObject::connect(s, &DataSource::stateChanged, s, guardedSlot([this] { onStateChanged(); }))
                 << QObject::connect(s, &DataSource::dataChanged, s, guardedSlot([this](Field* f) { recordChanged(f); }))
                 << QObject::connect(s, &DataSource::dataSetChanged, s, guardedSlot([this] {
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
    rowConnections_ << QObject::connect(ds, &DataSet::rowsReset, ctx, guardedSlot([this] { rowsReset(); }))
                    << QObject::connect(ds, &DataSet::rowInserted, ctx, guardedSlot([this](int r) { rowInserted(r); }))
                    << QObject::connect(ds, &DataSet::rowRemoved, ctx, guardedSlot([this](int r) { rowRemoved(r); }))
                    << QObject::connect(ds, &DataSet::rowChanged, ctx, guardedSlot([this](int r) { rowChanged(r); }))
                    << QObject::connect(ds, &DataSet::currentRowChanged, ctx,
                                        guardedSlot([this](int r) { currentRowChanged(r); }));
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
