#pragma once
// One link between a data source and one control: the single entry point of
// data events for that control. A link reacts to the hooks it needs, or to
// every event by overriding dataEvent (calling this one for the hooks).
#include "components/DataEvent.h"
#include "components/ozorvikopr_export.h"

#include <QPointer>

namespace zorvik {

class DataSet;
class DataSource;
class Field;

class OZORVIKOPR_EXPORT DataLink {
public:
    DataLink();
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    DataSet* dataSet() const;
    bool active() const;  // the dataset is open
    bool editing() const; // the dataset is in edit or insert state

protected:
    // Every event of the source's dataset. Only UpdateRecord may throw; the
    // source keeps any other failure from unwinding into the dataset.
    virtual void dataEvent(DataEvent event, const DataEventInfo& info);

    virtual void activeChanged() {}
    virtual void editingChanged() {}
    virtual void dataSetChanged() {}
    // A field changed (field != null) or the whole record did (scroll,
    // open, cancel, post).
    virtual void recordChanged(Field* field) { (void)field; }
    // Called before a post: write the control's pending value into its
    // field. May throw to refuse the post.
    virtual void updateData() {}

private:
    friend class DataSource;
    void detach();
    void checkState();
    QPointer<DataSource> source_;
    bool wasActive_ = false;
    bool wasEditing_ = false;
};

} // namespace zorvik
