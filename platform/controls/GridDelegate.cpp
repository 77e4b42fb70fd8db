/*
 * Supplies the grid's cell editors and colours its focused cell. createEditor picks a combo box or
 * a line edit from the column's settings, and the methods that fill and read the editor tell the
 * two apart by its actual class. Values travel both ways through the model's EditRole, so a stored
 * cell ends in DataSetTableModel::setData.
 */
#include "controls/GridDelegate.h"

#include "components/Application.h"
#include "components/Field.h"
#include "controls/CharacterLimit.h"
#include "controls/DataSetTableModel.h"
#include "controls/GridColumn.h"
#include "controls/ZorvikDBGrid.h"

#include <QComboBox>
#include <QLineEdit>

namespace zorvik {

namespace {
// The code of a pick-list entry "CODE - Name".
QString codeOf(const QString& entry)
{
    // Only the first separator counts, and it needs its blanks: "A-1 - North - East" gives "A-1".
    // An entry without one is its own code.
    const qsizetype dash = entry.indexOf(QStringLiteral(" - "));
    return (dash < 0 ? entry : entry.left(dash)).trimmed();
}
} // namespace

GridDelegate::GridDelegate(ZorvikDBGrid* grid)
    : QStyledItemDelegate(grid),
      grid_(grid)
{}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const DataSetTableModel& model = grid_->tableModel();
    const GridColumn& column = model.column(index.column());
    if (!column.pickList().isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("pickList"));
        combo->addItems(column.pickList());
        // A choice is a complete answer: store it at once.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            // The signals are not const but this method is, hence the cast. commitData must
            // precede closeEditor, while the editor still exists to be read.
            auto* self = const_cast<GridDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo, QAbstractItemDelegate::SubmitModelCache);
        });
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("cellEditor"));
    edit->setFrame(false);
    // A field with no declared size leaves the edit box without a limit.
    if (const Field* f = model.fieldOf(index.column()); f && isTextType(f->dataType()) && f->size() > 0)
        limitToCharacters(*edit, f->size());
    (void)option;
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The first entry with the cell's code wins. If none matches, -1 leaves the combo without
        // a selection, and setModelData then writes nothing.
        int found = -1;
        for (int i = 0; i < combo->count() && found < 0; ++i)
            if (codeOf(combo->itemText(i)) == text.trimmed())
                found = i;
        combo->setCurrentIndex(found);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        // With everything selected, typing replaces the old value.
        edit->selectAll();
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    Application::guarded([&] {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The entry goes to the field whole: the field, as wide as the
            // code, keeps the code.
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentText(), Qt::EditRole);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // Unchanged text is not written: setData would put the record into edit merely because
            // the user opened a cell and left it.
            if (edit->text() != index.data(Qt::EditRole).toString())
                model->setData(index, edit->text(), Qt::EditRole);
        }
    });
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor& focus = grid_->colorFoco();
    if (focus.isValid() && index == grid_->currentIndex()) {
        // The style paints the selected cell with Highlight.
        option->palette.setColor(QPalette::Highlight, focus);
        // Keeps the text readable on either kind of colour: navy (0, 0, 128) has lightness 64 and
        // gets white, a pale yellow gets black.
        option->palette.setColor(QPalette::HighlightedText,
                                 focus.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
        // Covers the current cell when it is not selected, where Highlight is not used.
        option->backgroundBrush = focus;
    }
}

} // namespace zorvik
