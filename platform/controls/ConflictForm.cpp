/*
 * Builds the dialog shown when a record being edited was changed or deleted by someone else, and
 * carries out what the user picks there. resolve() drives it: it reads the stored row again, shows
 * the form, and on acceptance either rebases the edit onto that row or turns it into a new record.
 * The comparison rests on three versions of each field: the value read (oldValue), the value
 * stored now and the value edited. An empty optional means the stored row is gone, and the texts,
 * table, legend and buttons all follow from that.
 */
#include "controls/ConflictForm.h"

#include "components/DataSet.h"
#include "components/Field.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace zorvik {

namespace {

// The order is that of the header labels set in the constructor, and ColumnCount sizes the table,
// so a new column needs its label there and its cell in fillTable.
enum Column { FieldColumn, ReadColumn, StoredColumn, OwnColumn, ChangeColumn, ColumnCount };

// Light tints that keep black text readable: amber for the other user's
// changes, blue for the user's own, red where both changed the same field.
QColor tint(ConflictForm::Change c)
{
    // None gives an invalid colour; fillTable tints only rows whose change is something else.
    switch (c) {
    case ConflictForm::Change::Other:
        return QColor(0xFF, 0xE7, 0xB3);
    case ConflictForm::Change::Own:
        return QColor(0xD5, 0xE6, 0xFF);
    case ConflictForm::Change::Both:
        return QColor(0xFF, 0xCF, 0xCF);
    case ConflictForm::Change::None:
        break;
    }
    return {};
}

QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Enabled alone: the cell can be neither selected nor edited, but is not drawn greyed out.
    item->setFlags(Qt::ItemIsEnabled);
    item->setToolTip(text); // a long value reads whole
    return item;
}

// A swatch of the legend with its words.
QWidget* legendEntry(QWidget* parent, ConflictForm::Change c, const QString& text)
{
    auto* entry = new QWidget(parent);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* swatch = new QLabel(entry);
    swatch->setFixedSize(14, 14);
    // A QLabel leaves its background to its parent unless told to fill it; without this the Window
    // colour set below would not show.
    swatch->setAutoFillBackground(true);
    swatch->setFrameShape(QFrame::Box);
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, tint(c));
    swatch->setPalette(pal);
    row->addWidget(swatch);
    row->addWidget(new QLabel(text, entry));
    return entry;
}

QString changeText(ConflictForm::Change c)
{
    switch (c) {
    case ConflictForm::Change::Other:
        return QStringLiteral("Otro usuario");
    case ConflictForm::Change::Own:
        return QStringLiteral("Usted");
    case ConflictForm::Change::Both:
        return QStringLiteral("Ambos");
    case ConflictForm::Change::None:
        break;
    }
    // None gives an empty text, so the last column stays blank for an untouched field.
    return {};
}

// The audit fields every write stamps: the summary names who saved the
// record instead of listing them.
bool isAuditField(const Field& f)
{
    static const QStringList names{QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA")};
    // Compared without regard to case, so the names match however the database reports them.
    return names.contains(f.fieldName(), Qt::CaseInsensitive);
}

// The fields shown: the data the user sees, not the record's identity.
bool isCompared(const Field& f)
{
    // Blobs have no short text to set side by side. Audit fields pass this test, so the table
    // lists them; only otherChanges leaves them out.
    return f.kind() == FieldKind::Data && f.dataType() != FieldType::Blob && !f.isIdentity();
}

// Whether `name`, a field of `ds`, holds another value in `stored` than read.
bool changedIn(const DataSet& ds, const Row& stored, const QString& name)
{
    const Field* f = ds.findField(name);
    // A dataset without the field counts as unchanged, so callers may ask for fields that not
    // every table has.
    return f && !sameValue(DataSet::valueIn(stored, *f), f->oldValue());
}

} // namespace

// Compares the stored row with the values read and leaves the user's own edits out of it. The
// constructor falls back on this text when the history yields none.
QString ConflictForm::otherChanges(const DataSet& ds, const Row& stored)
{
    QStringList changes;
    for (const Field* f : ds.fields()) {
        if (!isCompared(*f) || isAuditField(*f))
            continue;
        const QVariant now = DataSet::valueIn(stored, *f);
        // The texts go into one arg() call, which fills all the places in a single pass: a value
        // that itself holds "%2" is kept as it is.
        if (!sameValue(now, f->oldValue()))
            changes << QStringLiteral("%1: %2 → %3")
                           .arg(f->displayLabel(), shownText(*f, f->oldValue()), shownText(*f, now));
    }
    // Leaves before the writer is looked up, so a write that touched nothing but audit fields
    // gives no sentence at all.
    if (changes.isEmpty())
        return {};
    QString text = QStringLiteral("Otro usuario cambió ") + changes.join(QStringLiteral("; ")) + QLatin1Char('.');
    // Who, where the write stamped the record anew (a program that does not
    // stamp it leaves the name of an earlier writer).
    const Field* who = ds.findField(QStringLiteral("ACT_USUA"));
    // The time counts as well as the name: if ANA saved the record before the read and again after
    // it, ACT_USUA is the same in both but ACT_HORA differs, and she is still named.
    if (who &&
        (changedIn(ds, stored, QStringLiteral("ACT_USUA")) || changedIn(ds, stored, QStringLiteral("ACT_HORA")))) {
        const QString user = DataSet::valueIn(stored, *who).toString().trimmed();
        if (!user.isEmpty())
            text += QStringLiteral(" Lo guardó %1.").arg(user);
    }
    return text;
}

// Works in two passes: the notes are first gathered into sentences, merging neighbours, and then
// each sentence is put into words. The date of today is passed in, so the result depends on the
// arguments alone.
QString ConflictForm::historyChanges(const DataSet& ds, const QList<ChangeNote>& history, const QDate& today)
{
    // One sentence a writer and minute: the changes a user saved one after
    // the other read as one.
    struct Sentence {
        ChangeNote::Kind kind;
        QString who, when;
        QStringList labels;
    };
    QList<Sentence> sentences;
    for (const ChangeNote& n : history) {
        // The history's own word for a write of another program.
        const QString who = n.user == QLatin1String("(otro programa)") ? QStringLiteral("otro programa") : n.user;
        const QString time = n.time.toString(QStringLiteral("HH:mm"));
        // The time is cut to the minute here, and this text is also what the merge below compares:
        // 10:42:05 and 10:42:50 fall together, 10:42:59 and 10:43:01 do not.
        const QString when =
            n.time.date() == today
                ? QStringLiteral("a las %1").arg(time)
                : QStringLiteral("el %1 a las %2").arg(n.time.toString(QStringLiteral("dd/MM/yyyy")), time);
        // In the order of the fields on the record, the unknown last.
        QList<std::pair<qsizetype, QString>> ordered;
        for (const QString& column : n.columns) {
            const Field* f = ds.findField(column);
            // A column the dataset lacks gets the index one past the last field and its raw name:
            // with three fields the known ones sort as 0 to 2 and the unknown as 3.
            ordered.append({f ? ds.fields().indexOf(f) : ds.fields().size(), f ? f->displayLabel() : column});
        }
        // Stable, since unknown columns share one index and should keep the order the note gave
        // them.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList labels;
        for (const auto& [at, label] : ordered)
            labels << label;
        // Only the last sentence is a candidate, so the order of events is kept: a deletion, or a
        // change by another user in between, starts a new sentence.
        if (!sentences.isEmpty() && sentences.last().kind == ChangeNote::Kind::Changed &&
            n.kind == ChangeNote::Kind::Changed && sentences.last().who == who && sentences.last().when == when) {
            // A field saved twice is named once. Labels new to the sentence go at its end, so a
            // merged list is in field order only within each note's part.
            for (const QString& label : labels)
                if (!sentences.last().labels.contains(label))
                    sentences.last().labels << label;
            continue;
        }
        sentences.append({n.kind, who, when, labels});
    }
    QStringList said;
    for (const Sentence& s : sentences) {
        if (s.kind == ChangeNote::Kind::Deleted) {
            said << QStringLiteral("%1 borró el registro %2").arg(s.who, s.when);
            continue;
        }
        // Joins as Spanish does: A, B and C become "A, B y C", and two become "A y B". value(0)
        // gives an empty text for a note without columns, where last() would be invalid.
        const QString fields = s.labels.size() > 1 ? s.labels.mid(0, s.labels.size() - 1).join(QStringLiteral(", ")) +
                                                         QStringLiteral(" y ") + s.labels.last()
                                                   : s.labels.value(0);
        said << QStringLiteral("%1 cambió %2 %3").arg(s.who, fields, s.when);
    }
    if (said.isEmpty())
        return {};
    QString text = said.join(QStringLiteral("; ")) + QLatin1Char('.');
    // For a sentence that opens with "otro programa". The text has at least its full stop here, so
    // index 0 exists.
    text[0] = text[0].toUpper();
    return text;
}

QString ConflictForm::shownText(const Field& f, const QVariant& v)
{
    // A null never reaches displayTextOf. A value whose display text is empty reads "(vacío)" too,
    // so that neither side of the arrow in a sentence is left blank.
    const QString text = v.isNull() ? QString() : f.displayTextOf(v);
    return text.isEmpty() ? QStringLiteral("(vacío)") : text;
}

ConflictForm::ConflictForm(const DataSet& ds, const std::optional<Row>& stored, const QList<ChangeNote>& history,
                           QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConflicto"));
    setWindowTitle(QStringLiteral("Cambios de otro usuario"));
    setWindowModality(Qt::ApplicationModal);
    // Decides every variant below; *stored may be read only where this is false.
    const bool gone = !stored;

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* words = new QVBoxLayout;
    auto* heading =
        new QLabel(gone ? QStringLiteral("Otro usuario borró este registro después de que usted lo leyó.")
                        : QStringLiteral("Otro usuario modificó este registro después de que usted lo leyó."),
                   this);
    heading->setObjectName(QStringLiteral("lblConflicto"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    words->addWidget(heading);
    // The history says who; without it, the values say what.
    QString changes = historyChanges(ds, history, QDate::currentDate());
    // Comparing values needs a stored row, so a deletion without history leaves the heading to
    // speak alone.
    if (changes.isEmpty() && !gone)
        changes = otherChanges(ds, *stored);
    if (!changes.isEmpty()) {
        auto* what = new QLabel(changes, this);
        what->setObjectName(QStringLiteral("lblCambiosOtro"));
        what->setWordWrap(true);
        // The text holds field values, and a QLabel left to detect the format could take one that
        // looks like markup for rich text.
        what->setTextFormat(Qt::PlainText);
        words->addWidget(what);
    }
    auto* advice = new QLabel(
        gone ? QStringLiteral("Puede insertar sus valores como un registro nuevo o seguir editando. "
                              "Nada se guarda hasta que usted grabe el registro.")
             : QStringLiteral("Puede tomar el registro guardado ahora y aplicar sobre él los campos que usted cambió "
                              "(donde ambos cambiaron un campo, queda su valor), o seguir editando. "
                              "Nada se guarda hasta que usted grabe el registro."),
        this);
    advice->setObjectName(QStringLiteral("lblConsejo"));
    advice->setWordWrap(true);
    words->addWidget(advice);
    top->addLayout(words, 1);
    layout->addLayout(top);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("tblCambios"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor leído"),
                                       QStringLiteral("Valor guardado ahora"), QStringLiteral("Su valor"),
                                       QStringLiteral("Cambiado por")});
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    // The row height follows the font with 6 pixels to spare; wrapping is off, so one line is
    // enough.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    fillTable(ds, stored);
    QHeaderView* header = table_->horizontalHeader();
    // The label and the last column take what their contents need, and the three value columns
    // share the rest evenly.
    header->setSectionResizeMode(FieldColumn, QHeaderView::ResizeToContents);
    for (int c : {ReadColumn, StoredColumn, OwnColumn})
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    header->setSectionResizeMode(ChangeColumn, QHeaderView::ResizeToContents);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(table_, 1);

    auto* under = new QHBoxLayout;
    under->setSpacing(14);
    onlyChanged_ = new QCheckBox(QStringLiteral("Mostrar solo los campos que cambiaron"), this);
    onlyChanged_->setObjectName(QStringLiteral("chkSoloCambios"));
    connect(onlyChanged_, &QCheckBox::toggled, this, &ConflictForm::showOnlyChanged);
    under->addWidget(onlyChanged_);
    under->addStretch(1);
    // With the record gone no row can be marked Other or Both, so their legend entries are left
    // out.
    if (!gone)
        under->addWidget(legendEntry(this, Change::Other, QStringLiteral("Cambiado por otro usuario")));
    under->addWidget(legendEntry(this, Change::Own, QStringLiteral("Cambiado por usted")));
    if (!gone)
        under->addWidget(legendEntry(this, Change::Both, QStringLiteral("Cambiado por ambos")));
    layout->addLayout(under);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* main =
        gone ? buttons->addButton(QStringLiteral("Insertar como registro nuevo"), QDialogButtonBox::AcceptRole)
             : buttons->addButton(QStringLiteral("Tomar lo guardado y aplicar mis cambios"),
                                  QDialogButtonBox::AcceptRole);
    main->setObjectName(gone ? QStringLiteral("btnInsertarNuevo") : QStringLiteral("btnAplicarCambios"));
    // Enter takes the main action; Escape rejects the dialog, which is the same as going on
    // editing.
    main->setDefault(true);
    QPushButton* keep = buttons->addButton(QStringLiteral("Seguir editando"), QDialogButtonBox::RejectRole);
    keep->setObjectName(QStringLiteral("btnSeguirEditando"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Opens just tall enough for its rows, up to 22, beyond which the table scrolls. With rows 20
    // pixels high, 10 rows give 190 + 200 = 390 and 40 rows give 190 + 440 = 630.
    const int rows = std::min(table_->rowCount(), 22);
    resize(940, 190 + rows * table_->verticalHeader()->defaultSectionSize());
}

// Meant to run once, on the empty table: it appends a row and an entry of changes_ together, and
// showOnlyChanged relies on the two having the same index.
void ConflictForm::fillTable(const DataSet& ds, const std::optional<Row>& stored)
{
    const bool gone = !stored;
    const Row edited = ds.editedValues();
    for (const Field* f : ds.fields()) {
        if (!isCompared(*f))
            continue;
        const QVariant read = f->oldValue();
        const QVariant own = DataSet::valueIn(edited, *f);
        const bool ownChanged = !sameValue(own, read);
        const bool otherChanged = !gone && !sameValue(DataSet::valueIn(*stored, *f), read);
        // Both means that each side differs from the value read, even if they agree with each
        // other. Read 1, stored 2, own 1 is Other; stored 1, own 3 is Own; stored 2, own 2 is
        // Both.
        const Change change = ownChanged && otherChanged ? Change::Both
                              : ownChanged               ? Change::Own
                              : otherChanged             ? Change::Other
                                                         : Change::None;
        const int r = table_->rowCount();
        table_->insertRow(r);
        QTableWidgetItem* name = cell(f->displayLabel());
        // Replaces the tooltip set by cell(): the label is already visible, the field's name is
        // not.
        name->setToolTip(f->fieldName());
        table_->setItem(r, FieldColumn, name);
        table_->setItem(r, ReadColumn, cell(f->displayTextOf(read)));
        QTableWidgetItem* now =
            cell(gone ? QStringLiteral("(borrado)") : f->displayTextOf(DataSet::valueIn(*stored, *f)));
        if (gone) {
            QFont italic = now->font();
            italic.setItalic(true);
            now->setFont(italic);
            // Greyed and italic, so the word does not pass for a stored value.
            now->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
        table_->setItem(r, StoredColumn, now);
        table_->setItem(r, OwnColumn, cell(f->displayTextOf(own)));
        table_->setItem(r, ChangeColumn, cell(changeText(change)));
        if (change != Change::None) {
            QFont marked = name->font();
            marked.setBold(true);
            name->setFont(marked);
            table_->item(r, ChangeColumn)->setFont(marked);
            // Needs the item of each column in place, as item() returns null for a cell never set;
            // hence it comes after the last setItem.
            for (int c = 0; c < ColumnCount; ++c)
                table_->item(r, c)->setBackground(tint(change));
        }
        changes_.append(change);
    }
}

void ConflictForm::showOnlyChanged(bool only)
{
    // Unticking the box shows every row again, since the condition is then false for all.
    for (int r = 0; r < table_->rowCount(); ++r)
        table_->setRowHidden(r, only && changes_.value(r) == Change::None);
}

// Reads the record before the form exists, so a failed reading throws with nothing shown and the
// edit untouched.
void ConflictForm::resolve(DataSet& ds, QWidget* parent, const QList<ChangeNote>& history)
{
    const std::optional<Row> stored = ds.readStoredRecord();
    ConflictForm form(ds, stored, history, parent);
    // exec() runs its own event loop, in which the dataset may be destroyed, for instance with the
    // window that owns it. The guard turns null then, and ds must not be used any more.
    const QPointer<DataSet> guard(&ds);
    if (form.exec() != QDialog::Accepted || !guard)
        return;
    // The row passed on is the one the user saw compared, not a fresh reading.
    if (stored)
        ds.rebaseEdit(*stored);
    else
        ds.editAsNew();
}

} // namespace zorvik
