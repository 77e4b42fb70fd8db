#include "ZNavegador.h"

#include "Application.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Glyphs.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace zorvik {

namespace {
constexpr std::array<const char*, ZNavegador::kButtonCount> kNames{
    "nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};
constexpr std::array<Glyph, ZNavegador::kButtonCount> kGlyphs{
    Glyph::First, Glyph::Prior, Glyph::Next, Glyph::Last, Glyph::Insert,
    Glyph::Delete, Glyph::Edit, Glyph::Post, Glyph::Cancel, Glyph::Refresh};
} // namespace

ZNavegador::ZNavegador(QWidget* parent, const QString& name) : QWidget(parent), hints_(defaultHints())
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
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
        buttons_[size_t(i)] = b;
        const auto which = Button(i);
        connect(b, &QToolButton::clicked, this, [this, which] { click(which); });
    }
    setHints(hints_);
    updateButtons();
}

ZNavegador::~ZNavegador() = default;

// What the buttons allow follows the state, the rows and the cursor.
void ZNavegador::dataEvent(DataEvent event, const DataEventInfo& info)
{
    switch (event) {
    case DataEvent::StateChanged:
    case DataEvent::DataSetChanged:
    case DataEvent::Scrolled:
    case DataEvent::RowInserted:
    case DataEvent::RowRemoved: updateButtons(); break;
    case DataEvent::RecordChanged:
        if (!info.field)
            updateButtons();
        break;
    default: break;
    }
}

QStringList ZNavegador::defaultHints()
{
    return {QStringLiteral("Primero"), QStringLiteral("Anterior"), QStringLiteral("Siguiente"),
            QStringLiteral("Último"), QStringLiteral("Insertar"), QStringLiteral("Eliminar"),
            QStringLiteral("Editar"), QStringLiteral("Grabar"), QStringLiteral("Cancelar"),
            QStringLiteral("Refrescar")};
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
    for (int i = 0; i < kButtonCount; ++i)
        buttons_[size_t(i)]->setToolTip(hints_.value(i));
}

void ZNavegador::updateButtons()
{
    const DataSet* ds = link_.dataSet();
    const bool active = ds && ds->isActive();
    const bool editing = active && ds->isEditing();
    const bool empty = !active || ds->isEmpty();
    const int row = active ? ds->currentRow() : -1;
    const int rows = active ? ds->rowCount() : 0;
    const bool canBack = active && row > 0;
    const bool canForward = active && row >= 0 && row < rows - 1;
    const std::array<bool, kButtonCount> enabled{
        canBack, canBack, canForward, canForward,
        active,                      // insert
        active && !empty,            // delete
        active && !empty && !editing, // edit
        editing, editing,            // post, cancel
        active && !editing,          // refresh
    };
    for (int i = 0; i < kButtonCount; ++i)
        buttons_[size_t(i)]->setEnabled(enabled[size_t(i)]);
}

void ZNavegador::click(Button b)
{
    Application::guarded([&] { run(b); });
    updateButtons();
}

void ZNavegador::run(Button b)
{
    DataSet* ds = link_.dataSet();
    if (!ds || !button(b)->isEnabled())
        return; // not allowed in this state: nothing happens
    if (BeforeAction)
        BeforeAction(b);
    switch (b) {
    case Button::First: ds->first(); break;
    case Button::Prior: ds->prior(); break;
    case Button::Next: ds->next(); break;
    case Button::Last: ds->last(); break;
    case Button::Insert: ds->insert(); break;
    case Button::Delete:
        if (confirmDelete_
            && !Application::instance().showMessage(MessageKind::Confirmation, QStringLiteral("¿Eliminar el registro?")))
            return;
        ds->remove();
        break;
    case Button::Edit: ds->edit(); break;
    case Button::Post: ds->post(); break;
    case Button::Cancel: ds->cancel(); break;
    case Button::Refresh: ds->refresh(); break;
    }
    if (OnClick)
        OnClick(b);
}

} // namespace zorvik
