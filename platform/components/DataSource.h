#pragma once
// Connects controls to a dataset. It relays the dataset's notifications (Qt
// signals that never throw) to its links, and before a post asks every link
// to hand over what its control holds (a direct call that may refuse).
#include "ozorvikopr_export.h"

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
    void dataChanged(zorvik::Field* field);
    void dataSetChanged();

private:
    friend class DataLink;
    friend class DataSet;
    void updateRecord(); // asks each link to write its control's value

    QPointer<DataSet> dataSet_;
    QList<QMetaObject::Connection> connections_;
    QList<DataLink*> links_;
};

} // namespace zorvik
