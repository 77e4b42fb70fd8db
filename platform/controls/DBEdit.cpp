/*
 * Keeps a line edit and one dataset field in step through link_, which calls back to show the
 * field's value and to write the text into it. Typing marks the link modified and starts the
 * record's edit if needed; leaving the box or pressing Enter commits the text. The screen's
 * read-only setting, the lock and the state of the link are combined in applyReadOnly().
 */
#include "controls/DBEdit.h"

#include "components/Application.h"
#include "components/DataSet.h"
#include "components/DataSource.h"
#include "components/Field.h"
#include "controls/CharacterLimit.h"
#include "controls/Look.h"

namespace zorvik {

DBEdit::DBEdit(QWidget* parent, const QString& name)
    : QLineEdit(parent),
      link_([this] { showValue(); }, [this](Field& f) { f.setValue(text()); })
{
    setObjectName(name);
    // The slots run inside Application::guarded because an exception must not escape into Qt's
    // event loop.
    connect(this, &QLineEdit::textEdited, this, [this] { Application::guarded([this] { onTextEdited(); }); });
    const auto commitGuarded = [this] { Application::guarded([this] { commit(); }); };
    connect(this, &QLineEdit::editingFinished, this, commitGuarded);
    connect(this, &QLineEdit::returnPressed, this, commitGuarded);
    applyReadOnly();
}

DBEdit::~DBEdit() = default;

void DBEdit::setDataSource(DataSource* source)
{
    link_.setDataSource(source);
    link_.reset();
}

void DBEdit::setDataField(const QString& name)
{
    link_.setFieldName(name);
}

void DBEdit::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    applyReadOnly();
}

void DBEdit::setMaxLength(int length)
{
    maxLength_ = length;
    link_.reset();
}

void DBEdit::setLocked(bool locked)
{
    locked_ = locked;
    setBaseColor(*this, locked ? lockedColor() : windowColor(this));
    applyReadOnly();
}

void DBEdit::applyReadOnly()
{
    link_.setReadOnly(readOnly_ || locked_);
    // The base class call is deliberate: this class's own setReadOnly would overwrite readOnly_
    // and call back here without end. The link is told first, as canModify() is asked after it.
    QLineEdit::setReadOnly(!link_.canModify());
    // Tab goes only where the user can type; a click still selects text.
    setFocusPolicy(isReadOnly() ? Qt::ClickFocus : Qt::StrongFocus);
}

void DBEdit::showValue()
{
    const Field* f = field();
    int width = maxLength_ > 0 ? maxLength_ : 0;
    // The box's own limit goes first: with 10 set, a text field of size 30 takes 10; with 0 it
    // takes 30, and a number field has no limit.
    if (maxLength_ <= 0 && f && isTextType(f->dataType()) && f->size() > 0)
        width = f->size();
    limitToCharacters(*this, width);
    const QString text = f && link_.active() ? f->displayText() : QString();
    // An equal text is left alone, which keeps the cursor where it is. setText() does not emit
    // textEdited, so showing a value never counts as typing.
    if (text != QLineEdit::text()) {
        setText(text);
        setCursorPosition(0);
    }
    applyReadOnly();
}

void DBEdit::onTextEdited()
{
    link_.setModified();
    if (!link_.active() || link_.editing())
        return;
    // Typing into a browsed record starts its edit, keeping the text typed.
    const QString typed = text();
    // Starting the edit can make the link show the field's value over the typed text, so text and
    // cursor are kept and put back below.
    const int cursor = cursorPosition();
    try {
        link_.edit();
    } catch (...) {
        link_.reset();
        throw;
    }
    if (text() != typed) {
        setText(typed);
        setCursorPosition(cursor);
    }
}

void DBEdit::commit()
{
    try {
        link_.updateRecord();
    } catch (...) {
        // The user corrects the refused value where he typed it.
        setFocus();
        selectAll();
        // Passed on, so that a direct caller of commit() learns of the refusal too.
        throw;
    }
}

} // namespace zorvik
