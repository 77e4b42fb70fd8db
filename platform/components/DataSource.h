#pragma once
// Connects controls to a dataset. The dataset's events reach every link of
// the source through processEvent; the form hears the state and data changes
// as Qt signals after the links. No event unwinds into the dataset, except
// that before a post a link may refuse it (UpdateRecord).
#include "components/DataEvent.h"
#include "components/ozorvikopr_export.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace zorvik {

class DataSet;
class DataLink;
class Field;

class OZORVIKOPR_EXPORT DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr, const QString& name = QString());
    ~DataSource() override;

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* ds);
    int state() const; // the dataset's state, Inactive without one

signals:
    void stateChanged();
    void dataChanged(zorvik::Field* field); // null: the whole record
    // Rows of a read in slices came in, or the read is over.
    void readProgress();

private:
    friend class DataLink;
    friend class DataSet;
    void processEvent(DataEvent event, const DataEventInfo& info);
    void distribute(DataEvent event, const DataEventInfo& info);
    void takeDataSet(DataSet* ds);

    QPointer<DataSet> dataSet_;
    QList<DataLink*> links_;
};

} // namespace zorvik
