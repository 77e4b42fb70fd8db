/*
 * Stores how one grid column looks and emits changed() after a setter has updated it. Most setters
 * compare first, so repeating a value causes no refresh of the grid.
 */
#include "controls/GridColumn.h"

namespace zorvik {

GridColumn::GridColumn(const QString& fieldName, QObject* parent)
    : QObject(parent),
      fieldName_(fieldName)
{
    // Lets findChild() locate a column by its field name.
    setObjectName(fieldName);
}

void GridColumn::setTitle(const QString& t)
{
    if (t == title_)
        return;
    title_ = t;
    emit changed();
}

// Emits even when the list is the same.
void GridColumn::setPickList(const QStringList& entries)
{
    pickList_ = entries;
    emit changed();
}

void GridColumn::setColor(const QColor& c)
{
    if (c == color_)
        return;
    color_ = c;
    emit changed();
}

void GridColumn::setReadOnly(bool r)
{
    if (r == readOnly_)
        return;
    readOnly_ = r;
    emit changed();
}

void GridColumn::setVisible(bool v)
{
    if (v == visible_)
        return;
    visible_ = v;
    emit changed();
}

void GridColumn::setWidth(int w)
{
    if (w == width_)
        return;
    width_ = w;
    emit changed();
}

} // namespace zorvik
