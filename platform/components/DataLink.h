#pragma once
// One link between a data source and one control: the single entry point of
// data events for that control. Controls derive from it (or own one) and
// override the hooks they need.
#include "ozorvikopr_export.h"

#include <QList>
#include <QMetaObject>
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
    virtual void activeChanged() {}
    virtual void editingChanged() {}
    // A field changed (field != null) or the whole record did (scroll,
    // open, cancel, post).
    virtual void recordChanged(Field* field) { (void)field; }
    virtual void dataSetChanged() {}
    // Called before a post: write the control's pending text into its
    // field. May throw to refuse the post.
    virtual void updateData() {}
    // Rows of the dataset as a grid follows them.
    virtual void rowsReset() {}
    virtual void rowInserted(int row) { (void)row; }
    virtual void rowRemoved(int row) { (void)row; }
    virtual void rowChanged(int row) { (void)row; }
    virtual void currentRowChanged(int row) { (void)row; }

private:
    friend class DataSource;
    void attach();
    void detach();
    void onStateChanged();
    void reconnectRows();
    QPointer<DataSource> source_;
    QList<QMetaObject::Connection> connections_;
    QList<QMetaObject::Connection> rowConnections_;
    bool wasActive_ = false;
    bool wasEditing_ = false;
};

} // namespace zorvik
