/*
 * Fills a combo box from the rows of one dataset and stores the chosen row's key in a field of
 * another. link_ follows the data field and listLink_ the list; reloadList() rebuilds the items
 * and showValue() then selects the one whose key equals the field's value. A choice by the user
 * goes the other way, through choose().
 */
#include "controls/DBLookupComboBox.h"

#include "components/Application.h"
#include "components/DataSet.h"
#include "components/DataSource.h"
#include "components/Field.h"
#include "controls/LookupListDelegate.h"

#include <QAbstractItemView>

namespace zorvik {

namespace {
const QString kSeparator = QStringLiteral(" \u2014 ");
}

// A row being inserted joins the list once it gets values (RowChanged).
void DBLookupComboBox::dataEvent(DataEvent event, const DataEventInfo& info)
{
    switch (event) {
    case DataEvent::DataSetChanged:
    case DataEvent::RowRemoved:
    case DataEvent::RowChanged:
        reloadList();
        break;
    default:
        break;
    }
}

DBLookupComboBox::DBLookupComboBox(QWidget* parent, const QString& name)
    : QComboBox(parent),
      link_([this] { showValue(); }),
      listLink_(*this)
{
    setObjectName(name);
    setItemDelegate(new LookupListDelegate(ListTextRole, this));
    // activated comes only from the user's choice, not from setCurrentIndex(), so showValue()
    // cannot write back into the field.
    connect(this, &QComboBox::activated, this, [this](int index) {
        Application::guarded([&] {
            try {
                choose(index);
            } catch (...) {
                // The box already shows the refused item; this returns it to the field's value.
                showValue();
                throw;
            }
        });
    });
}

DBLookupComboBox::~DBLookupComboBox() = default;

void DBLookupComboBox::setDataSource(DataSource* source)
{
    link_.setDataSource(source);
    link_.reset();
}

void DBLookupComboBox::setDataField(const QString& name)
{
    link_.setFieldName(name);
}

void DBLookupComboBox::setListSource(DataSource* source)
{
    listLink_.setDataSource(source);
    reloadList();
}

void DBLookupComboBox::setKeyField(const QString& name)
{
    keyField_ = name;
    reloadList();
}

void DBLookupComboBox::setListField(const QString& names)
{
    listFields_ = names;
    reloadList();
}

void DBLookupComboBox::reloadList()
{
    // Clearing also loses the selection, so both ways out of this method end in showValue().
    clear();
    const DataSet* list = listLink_.dataSet();
    const Field* key = list ? list->findField(keyField_) : nullptr;
    if (!list || !list->isActive() || !key) {
        showValue();
        return;
    }
    QList<const Field*> shown;
    for (const QString& n : listFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const Field* f = list->findField(n.trimmed()))
            shown.append(f);
    // Without a usable list field the key itself is shown, which also keeps parts.first() below
    // valid.
    if (shown.isEmpty())
        shown.append(key);
    // Code lists are short: every row is an item.
    list->readToEnd();
    auto text = [list](int row, const Field& f) {
        return valueToText(list->valueAt(row, f), f.dataType(), list->dateFormat()).trimmed();
    };
    for (int row = 0; row < list->rowCount(); ++row) {
        QStringList parts;
        for (const Field* f : std::as_const(shown))
            parts << text(row, *f);
        // The closed box shows the item's text, the first field alone; the open list draws
        // ListTextRole, with all of them. The second argument is stored under Qt::UserRole, which
        // is KeyRole.
        addItem(parts.first(), list->valueAt(row, *key));
        setItemData(count() - 1, parts.join(kSeparator), ListTextRole);
    }
    showValue();
}

void DBLookupComboBox::showValue()
{
    const Field* f = field();
    int index = -1;
    // The first item with an equal key wins. A null field, an inactive link or a key not in the
    // list leaves index at -1, and the box is blank.
    if (f && link_.active() && !f->isNull())
        for (int i = 0; i < count() && index < 0; ++i)
            if (sameValue(itemData(i, KeyRole), f->value()))
                index = i;
    setCurrentIndex(index);
}

void DBLookupComboBox::choose(int index)
{
    Field* f = field();
    if (!f || !link_.active() || index < 0) {
        showValue();
        return;
    }
    // The record must be in edit before the value is set. If either call throws, the handler in
    // the constructor restores the box.
    link_.edit();
    f->setValue(itemData(index, KeyRole));
}

void DBLookupComboBox::showPopup()
{
    // Set before the popup opens, so that it is laid out with this width; 0 leaves the width to
    // Qt.
    if (dropDownWidth_ > 0)
        view()->setMinimumWidth(dropDownWidth_);
    QComboBox::showPopup();
}

} // namespace zorvik
