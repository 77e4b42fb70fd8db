#pragma once
// A dataset log for support (TZDatasetLog): the dataset's state changes and
// writes, in memory, newest last, up to a fixed number of entries.
#include "controls/OwnerLink.h"
#include "controls/ozorvikcontrols_export.h"

#include <QDateTime>
#include <QList>
#include <QObject>

namespace zorvik {

class DataSource;

class OZORVIKCONTROLS_EXPORT ZDatasetLog : public QObject, private LinkOwner {
    Q_OBJECT
public:
    enum class Event { State, Post, Cancel };
    struct Entry {
        QDateTime time;
        Event event = Event::State;
        int state = 0; // DataSetState after the change
        int recNo = 0; // the dataset's record number then
    };

    explicit ZDatasetLog(QObject* parent = nullptr, const QString& name = QString());
    ~ZDatasetLog() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return link_.dataSource(); }
    void setCapacity(int n);
    int capacity() const { return capacity_; }

    const QList<Entry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }
    QString text() const; // one line per entry, for a support report

private:
    void dataEvent(DataEvent event, const DataEventInfo& info) override;
    void record(Event e);
    void onStateChanged();

    OwnerLink link_{*this};
    QList<Entry> entries_;
    int capacity_ = 500;
    int lastState_ = 0;
    int recordsAtEdit_ = 0;
    bool postStarted_ = false;
};

} // namespace zorvik
