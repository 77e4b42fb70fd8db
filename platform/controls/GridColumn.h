#pragma once
// One column of a data grid: the field it shows and how (title, pick list,
// colour, read-only, visible). The screen changes colour and read-only at
// run time; the grid repaints on `changed`.
#include "controls/ozorvikcontrols_export.h"

#include <QColor>
#include <QObject>
#include <QStringList>

namespace zorvik {

class OZORVIKCONTROLS_EXPORT GridColumn : public QObject {
    Q_OBJECT
public:
    GridColumn(const QString& fieldName, QObject* parent);

    const QString& fieldName() const { return fieldName_; }
    // Empty: the field's display label heads the column.
    const QString& title() const { return title_; }
    void setTitle(const QString& t);
    // Entries "CODE - Name"; the cell edits with a choice of them.
    const QStringList& pickList() const { return pickList_; }
    void setPickList(const QStringList& entries);
    // Invalid: the grid's row colours.
    const QColor& color() const { return color_; }
    void setColor(const QColor& c);
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool r);
    bool isVisible() const { return visible_; }
    void setVisible(bool v);
    int width() const { return width_; } // 0: from the field's width
    void setWidth(int w);

signals:
    void changed();

private:
    QString fieldName_;
    QString title_;
    QStringList pickList_;
    QColor color_;
    bool readOnly_ = false;
    bool visible_ = true;
    int width_ = 0;
};

} // namespace zorvik
