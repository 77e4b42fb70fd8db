/*
 * Keeps each code as item data beside its display text, so that lookups by index read both from
 * the same item.
 */
#include "controls/ZsCmbCodigo.h"

namespace zorvik {

ZsCmbCodigo::ZsCmbCodigo(QWidget* parent, const QString& name)
    : QComboBox(parent)
{
    setObjectName(name);
}

void ZsCmbCodigo::clearItems()
{
    clear();
}

void ZsCmbCodigo::addItem(const QString& display, const QString& code)
{
    QComboBox::addItem(display, code);
}

QStringList ZsCmbCodigo::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

QStringList ZsCmbCodigo::codes() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << codeAt(i);
    return out;
}

QString ZsCmbCodigo::codeAt(int index) const
{
    // An index outside the list, such as the -1 of an empty selection, yields an invalid variant
    // and so an empty string.
    return itemData(index, CodeRole).toString();
}

QString ZsCmbCodigo::selectedCode() const
{
    return codeAt(currentIndex());
}

} // namespace zorvik
