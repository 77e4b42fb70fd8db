/*
 * Shows a field's value as the checked button of a group. setItems and setColumns both go through
 * rebuild, which makes the buttons anew, with the item index as group id, and calls showValue to
 * select the matching one. Selections made by code run through setItemIndex, which raises showing_
 * so that the toggle handler stays quiet. A user's click finds it lowered and fires OnChange; the
 * field is not written here.
 */
#include "controls/DBRadioGroup.h"

#include "components/Application.h"
#include "components/DataSet.h"
#include "components/DataSource.h"
#include "components/Field.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace zorvik {

DBRadioGroup::DBRadioGroup(QWidget* parent, const QString& name)
    : QGroupBox(parent),
      link_([this] { showValue(); }),
      group_(new QButtonGroup(this)),
      layout_(new QGridLayout(this))
{
    setObjectName(name);
    // Tight: the screens give a two-item group about 150 x 40 pixels.
    layout_->setContentsMargins(4, 0, 2, 0);
    layout_->setHorizontalSpacing(2);
    layout_->setVerticalSpacing(0);
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A new choice toggles two buttons, the old one off and the new one on; testing `checked`
        // fires OnChange once.
        if (checked && !showing_ && OnChange)
            Application::guarded([this] { OnChange(); });
    });
}

DBRadioGroup::~DBRadioGroup() = default;

void DBRadioGroup::setDataSource(DataSource* source)
{
    link_.setDataSource(source);
    link_.reset();
}

void DBRadioGroup::setDataField(const QString& name)
{
    link_.setFieldName(name);
}

void DBRadioGroup::setItems(const QStringList& captions, const QStringList& values)
{
    captions_ = captions;
    values_ = values;
    rebuild();
}

void DBRadioGroup::setColumns(int columns)
{
    // At least 1, because rebuild divides by it.
    columns_ = std::max(1, columns);
    rebuild();
}

void DBRadioGroup::rebuild()
{
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b; // owned by this group box; removed before deletion
    }
    // Rounds up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 per column, so items 0 to 2 fill
    // the first column and 3 and 4 the second.
    const int perColumn = int((captions_.size() + columns_ - 1) / columns_);
    for (int i = 0; i < captions_.size(); ++i) {
        auto* b = new QRadioButton(captions_[i], this);
        b->setObjectName(objectName() + QStringLiteral("_") + QString::number(i));
        group_->addButton(b, i);
        layout_->addWidget(b, perColumn ? i % perColumn : 0, perColumn ? i / perColumn : 0);
    }
    // The new buttons start unchecked, so the selection has to be made again.
    showValue();
}

QRadioButton* DBRadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton*>(group_->button(index));
}

int DBRadioGroup::itemIndex() const
{
    return group_->checkedId();
}

void DBRadioGroup::setItemIndex(int index)
{
    // Restores the previous value on every way out, the early return included.
    QScopedValueRollback guard(showing_, true);
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item: an exclusive group cannot uncheck its checked button.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons())
        b->setChecked(false);
    // Without this, later clicks would leave several buttons checked.
    group_->setExclusive(true);
}

QString DBRadioGroup::valueOf(int index) const
{
    if (index < 0 || index >= captions_.size())
        return {};
    // A short list of values falls back to the captions: captions A and B with the single value 1
    // stand for 1 and B.
    return index < values_.size() ? values_[index] : captions_[index];
}

QString DBRadioGroup::value() const
{
    return valueOf(itemIndex());
}

void DBRadioGroup::showValue()
{
    const Field* f = field();
    int index = -1;
    if (f && link_.active() && !f->isNull()) {
        const QString v = f->displayText().trimmed();
        // Blanks at the edges are ignored but case counts. The first match ends the loop; with
        // none, -1 clears the selection.
        for (int i = 0; i < captions_.size() && index < 0; ++i)
            if (valueOf(i).trimmed().compare(v, Qt::CaseSensitive) == 0)
                index = i;
    }
    setItemIndex(index);
}

} // namespace zorvik
