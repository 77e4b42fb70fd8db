/*
 * Paints list items with the text of a chosen model role instead of the display text.
 */
#include "controls/LookupListDelegate.h"

namespace zorvik {

LookupListDelegate::LookupListDelegate(int textRole, QObject* parent)
    : QStyledItemDelegate(parent),
      textRole_(textRole)
{}

void LookupListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant text = index.data(textRole_);
    // An item without that role keeps its ordinary text.
    if (text.isValid())
        option->text = text.toString();
}

} // namespace zorvik
