#include "controls/ZDatasetLog.h"

#include "components/DataSet.h"
#include "components/DataSource.h"

namespace zorvik {

namespace {
QString stateName(int s)
{
    switch (DataSetState(s)) {
    case DataSetState::Inactive:
        return QStringLiteral("inactivo");
    case DataSetState::Browse:
        return QStringLiteral("consulta");
    case DataSetState::Edit:
        return QStringLiteral("edición");
    case DataSetState::Insert:
        return QStringLiteral("inserción");
    case DataSetState::CalcFields:
        return QStringLiteral("cálculo");
    }
    return QString::number(s);
}
} // namespace

ZDatasetLog::ZDatasetLog(QObject* parent, const QString& name)
    : QObject(parent)
{
    setObjectName(name);
}

ZDatasetLog::~ZDatasetLog() = default;

// The links are asked for their values as a post begins; a post that gets
// through then ends the edit.
void ZDatasetLog::dataEvent(DataEvent event, const DataEventInfo& info)
{
    switch (event) {
    case DataEvent::UpdateRecord:
        postStarted_ = true;
        break;
    case DataEvent::RecordChanged:
        if (info.field)
            postStarted_ = false; // a refused post: the user goes on editing
        break;
    case DataEvent::StateChanged:
        onStateChanged();
        break;
    case DataEvent::RowsAppended:
        recordsAtEdit_ += info.count; // records read meanwhile are not the one inserted
        break;
    default:
        break;
    }
}

void ZDatasetLog::setDataSource(DataSource* source)
{
    // The state the log starts from is not a change.
    lastState_ = source ? source->state() : 0;
    link_.setDataSource(source);
}

void ZDatasetLog::setCapacity(int n)
{
    capacity_ = std::max(1, n);
    while (entries_.size() > capacity_)
        entries_.removeFirst();
}

void ZDatasetLog::onStateChanged()
{
    const DataSet* ds = link_.dataSet();
    const int now = ds ? ds->stateValue() : 0;
    if (now == lastState_)
        return;
    const auto before = DataSetState(lastState_);
    lastState_ = now;
    const bool wasEditing = before == DataSetState::Edit || before == DataSetState::Insert;
    if (wasEditing && DataSetState(now) == DataSetState::Browse) {
        // An insert that was posted added a record; an edit was posted when
        // its post began and nothing refused it.
        const bool posted = before == DataSetState::Insert ? ds->recordsRead() > recordsAtEdit_ : postStarted_;
        record(posted ? Event::Post : Event::Cancel);
    }
    record(Event::State);
    postStarted_ = false;
    if (ds && ds->isEditing())
        recordsAtEdit_ = ds->recordsRead();
}

void ZDatasetLog::record(Event e)
{
    const DataSet* ds = link_.dataSet();
    entries_.append(Entry{QDateTime::currentDateTime(), e, lastState_, ds ? ds->recNo() : 0});
    while (entries_.size() > capacity_)
        entries_.removeFirst();
}

QString ZDatasetLog::text() const
{
    QStringList lines;
    for (const Entry& e : entries_) {
        const QString what = e.event == Event::Post     ? QStringLiteral("grabación")
                             : e.event == Event::Cancel ? QStringLiteral("cancelación")
                                                        : QStringLiteral("estado ") + stateName(e.state);
        lines << QStringLiteral("%1 %2 registro %3")
                     .arg(e.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), what)
                     .arg(e.recNo);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace zorvik
