/*
 * Drives a dataset from a row of tool buttons and a parallel set of keyboard actions. Both end in
 * click(), which runs the dataset call under the application's guard and then recomputes what is
 * enabled; the keyboard's Cancel first passes through a question when the record has changes.
 * Events from the data source recompute the same state, and also take and drop a snapshot of the
 * field values, against which changes are judged. The numeric value of Button ties the parts
 * together: it indexes the names, icons, hints, buttons and actions, and gives the bit of the
 * visibility flag.
 */
#include "controls/ZNavegador.h"
#include "controls/KeyNames.h"

#include "components/Application.h"
#include "components/DataSet.h"
#include "components/DataSource.h"
#include "components/Field.h"
#include "controls/DBEdit.h"
#include "controls/Glyphs.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>

namespace zorvik {

namespace {
// This table and the next follow the order of Button; a new value needs an entry at the same place
// here, in the default hints, in the enabled table and in the flags.
constexpr std::array<const char*, ZNavegador::kButtonCount> kNames{
    "nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};
constexpr std::array<Glyph, ZNavegador::kButtonCount> kGlyphs{Glyph::First,  Glyph::Prior,  Glyph::Next, Glyph::Last,
                                                              Glyph::Insert, Glyph::Delete, Glyph::Edit, Glyph::Post,
                                                              Glyph::Cancel, Glyph::Refresh};
} // namespace

ZNavegador::ZNavegador(QWidget* parent, const QString& name)
    : QWidget(parent),
      hints_(defaultHints())
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kNames[size_t(i)]));
        b->setIcon(glyphIcon(kGlyphs[size_t(i)]));
        b->setAutoRaise(flat_);
        // A click leaves the focus where it was, so an edit with typed text still has it when the
        // action runs.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
        buttons_[size_t(i)] = b;
        const auto which = Button(i);
        connect(b, &QToolButton::clicked, this, [this, which] { click(which); });
        auto* a = new QAction(this);
        // "nbFirst" loses its first two letters and becomes "actFirst".
        a->setObjectName(QStringLiteral("act") + b->objectName().mid(2));
        a->setShortcuts(shortcuts(which));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Escape asks before discarding changes; a click on the Cancel button does not.
        connect(a, &QAction::triggered, this,
                [this, which] { which == Button::Cancel ? cancelAsking() : click(which); });
        actions_[size_t(i)] = a;
    }
    // Has to follow the loop, since the tooltips are built from the shortcuts of the actions.
    setHints(hints_);
    updateButtons();
}

ZNavegador::~ZNavegador() = default;

// What the buttons allow follows the state, the rows and the cursor.
void ZNavegador::dataEvent(DataEvent event, const DataEventInfo& info)
{
    switch (event) {
    case DataEvent::StateChanged:
        // Dropping the values here lets the next edit take fresh ones, as snapshot() keeps those
        // it already has.
        if (const DataSet* ds = link_.dataSet(); !ds || !ds->isEditing())
            editStart_.clear();
        updateButtons();
        break;
    case DataEvent::DataSetChanged:
    case DataEvent::Scrolled:
    case DataEvent::RowInserted:
    case DataEvent::RowRemoved:
    case DataEvent::RowsAppended:
    case DataEvent::ReadEnded:
        updateButtons();
        break;
    case DataEvent::RecordChanged:
        // If a change to a single field could take the snapshot, the value just changed would pass
        // for the starting one.
        if (!info.field) {
            snapshot();
            updateButtons();
        }
        break;
    default:
        break;
    }
}

QStringList ZNavegador::defaultHints()
{
    return {QStringLiteral("Primero"),  QStringLiteral("Anterior"), QStringLiteral("Siguiente"),
            QStringLiteral("Último"),   QStringLiteral("Insertar"), QStringLiteral("Eliminar"),
            QStringLiteral("Editar"),   QStringLiteral("Grabar"),   QStringLiteral("Cancelar"),
            QStringLiteral("Refrescar")};
}

QList<QKeySequence> ZNavegador::shortcuts(Button b)
{
    switch (b) {
    case Button::First:
        return {QKeySequence(Qt::CTRL | Qt::Key_PageUp)};
    case Button::Last:
        return {QKeySequence(Qt::CTRL | Qt::Key_PageDown)};
    case Button::Insert:
        return {QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_N)};
    case Button::Delete:
        return {QKeySequence(Qt::CTRL | Qt::Key_Delete)};
    case Button::Edit:
        return {QKeySequence(Qt::Key_F2)};
    case Button::Post:
        return {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)};
    case Button::Cancel:
        return {QKeySequence(Qt::Key_Escape)};
    default:
        return {};
    }
}

// The values an edit starts from: after the new record's defaults, or as
// the record was read.
void ZNavegador::snapshot()
{
    const DataSet* ds = link_.dataSet();
    if (!ds || !ds->isEditing() || !editStart_.isEmpty())
        return;
    for (const Field* f : ds->fields())
        editStart_.append(f->value());
}

bool ZNavegador::recordChanged() const
{
    const DataSet* ds = link_.dataSet();
    if (!ds || !ds->isEditing())
        return false;
    const QList<Field*>& fields = ds->fields();
    // No snapshot yet, or a different number of fields, counts as changed, so the user is asked
    // rather than losing values unasked.
    if (editStart_.size() != fields.size())
        return true;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i]->value() != editStart_[i])
            return true;
    return false;
}

bool ZNavegador::hasChanges() const
{
    // Text typed in the edit with the focus is not in the field yet.
    const auto* typing = qobject_cast<const DBEdit*>(QApplication::focusWidget());
    // The edit must belong to this navigator's source; text typed into another source's edit says
    // nothing about this record.
    const bool typed = typing && typing->dataSource() == dataSource() && typing->isModified();
    return typed || recordChanged();
}

void ZNavegador::cancelAsking()
{
    // Callers can come here directly and not just through the action, which is disabled together
    // with the button.
    if (!button(Button::Cancel)->isEnabled())
        return;
    if (hasChanges() && !Application::instance().showMessage(MessageKind::Confirmation,
                                                             QStringLiteral("¿Descartar los cambios del registro?")))
        return;
    click(Button::Cancel);
}

void ZNavegador::setDataSource(DataSource* source)
{
    link_.setDataSource(source);
    updateButtons();
}

void ZNavegador::setVisibleButtons(Buttons buttons)
{
    visible_ = buttons;
    for (int i = 0; i < kButtonCount; ++i)
        buttons_[size_t(i)]->setVisible(visible_.testFlag(ButtonFlag(1 << i)));
    // The actions depend on visibility too, so hiding a button also switches off its keys.
    updateButtons();
}

void ZNavegador::setFlat(bool flat)
{
    flat_ = flat;
    for (QToolButton* b : buttons_)
        b->setAutoRaise(flat);
}

void ZNavegador::setHints(const QStringList& hints)
{
    hints_ = hints;
    for (int i = 0; i < kButtonCount; ++i) {
        // The hint names the button's keys, as the menu does.
        // Without a hint of its own, a button with keys still names them.
        const QList<QKeySequence> keys = actions_[size_t(i)]->shortcuts();
        // With an empty list, First falls back to "Primero" because it has keys, while Prior,
        // which has none, keeps an empty hint. The menu text falls back to the default in both
        // cases.
        const QString hint = hints_.value(i).isEmpty() && !keys.isEmpty() ? defaultHints().value(i) : hints_.value(i);
        buttons_[size_t(i)]->setToolTip(hintWithKeys(hint, keys));
        setMenuText(*actions_[size_t(i)], hints_.value(i).isEmpty() ? defaultHints().value(i) : hints_.value(i));
    }
}

void ZNavegador::updateButtons()
{
    const DataSet* ds = link_.dataSet();
    const bool active = ds && ds->isActive();
    const bool editing = active && ds->isEditing();
    const bool empty = !active || ds->isEmpty();
    // With 10 rows, row 9 allows Next only while reading goes on; row 0 blocks the way back, and
    // -1 blocks both directions.
    const int row = active ? ds->currentRow() : -1;
    const int rows = active ? ds->rowCount() : 0;
    const bool canBack = active && row > 0;
    // Records still arriving are ahead of the last one read.
    const bool canForward = active && row >= 0 && (row < rows - 1 || ds->isReading());
    const std::array<bool, kButtonCount> enabled{
        canBack,
        canBack,
        canForward,
        canForward,
        active,                       // insert
        active && !empty,             // delete
        active && !empty && !editing, // edit
        editing,
        editing,            // post, cancel
        active && !editing, // refresh
    };
    for (int i = 0; i < kButtonCount; ++i) {
        buttons_[size_t(i)]->setEnabled(enabled[size_t(i)]);
        // A hidden button keeps its own enabled state, which is what run() checks, so click() from
        // code still works for it; its action goes off.
        actions_[size_t(i)]->setEnabled(enabled[size_t(i)] && visible_.testFlag(ButtonFlag(1 << i)));
    }
}

void ZNavegador::click(Button b)
{
    Application::guarded([&] { run(b); });
    // Runs also after a refusal or an early return, when no dataset event need have come.
    updateButtons();
}

QString ZNavegador::deleteQuestion() const
{
    const QString record = DescribeRecord ? DescribeRecord().trimmed() : QString();
    return record.isEmpty() ? QStringLiteral("¿Eliminar el registro?")
                            : QStringLiteral("¿Eliminar el registro %1?").arg(record);
}

void ZNavegador::run(Button b)
{
    DataSet* ds = link_.dataSet();
    if (!ds || !button(b)->isEnabled())
        return; // not allowed in this state: nothing happens
    // An exception here leaves run() before the dataset is touched, and OnClick is not called.
    if (BeforeAction)
        BeforeAction(b);
    switch (b) {
    case Button::First:
        ds->first();
        break;
    case Button::Prior:
        ds->prior();
        break;
    case Button::Next:
        ds->next();
        break;
    case Button::Last:
        ds->last();
        break;
    case Button::Insert:
        ds->insert();
        break;
    case Button::Delete:
        // On "No", BeforeAction has already run but OnClick does not follow.
        if (confirmDelete_ && !Application::instance().showMessage(MessageKind::Confirmation, deleteQuestion()))
            return;
        ds->remove();
        break;
    case Button::Edit:
        ds->edit();
        break;
    case Button::Post:
        ds->post();
        break;
    case Button::Cancel:
        ds->cancel();
        break;
    case Button::Refresh:
        ds->refresh();
        break;
    }
    if (OnClick)
        OnClick(b);
}

} // namespace zorvik
