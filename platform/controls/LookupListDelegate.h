#pragma once
// Paints the rows of a drop-down list with the text kept in another role,
// so that a combo's closed box and its open list can read differently.
#include "controls/ozorvikcontrols_export.h"

#include <QStyledItemDelegate>

namespace zorvik {

class OZORVIKCONTROLS_EXPORT LookupListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    LookupListDelegate(int textRole, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int textRole_;
};

} // namespace zorvik
