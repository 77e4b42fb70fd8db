#pragma once
// Cell painting and editing of the data grid: the focused cell in the
// grid's focus colour, a pick-list column edited with a choice of its
// entries, other columns with an edit box as wide as the field.
#include "controls/ozorvikcontrols_export.h"

#include <QStyledItemDelegate>

namespace zorvik {

class ZorvikDBGrid;

class OZORVIKCONTROLS_EXPORT GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(ZorvikDBGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    ZorvikDBGrid* grid_;
};

} // namespace zorvik
