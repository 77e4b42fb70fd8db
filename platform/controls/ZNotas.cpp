/*
 * Reads, writes and shows the note of the dataset's current record, found by company, form and
 * key. Every read or write builds the key from the record, opens a short-lived client dataset
 * through the notes provider and works on the row it returns, if there is one. Problems such as a
 * missing server or record are thrown as UserError; the click handler and the dialog's save button
 * catch them with Application::guarded.
 */
#include "controls/ZNotas.h"

#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "controls/Glyphs.h"
#include "controls/NotesColumns.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace zorvik {

namespace {

QString col(const char* name)
{
    return QString::fromLatin1(name);
}

// The note's row, read through the notes provider (at most one row).
std::unique_ptr<ClientDataSet> openNote(Connection* c, const QString& form, const QString& key)
{
    if (!c)
        throw UserError(QStringLiteral("Las notas no tienen un servidor de aplicaciones asignado."));
    auto ds = std::make_unique<ClientDataSet>(nullptr, QStringLiteral("CdsNotas"));
    ds->setRemoteServer(c);
    ds->setProviderName(col(notes::kProvider));
    ds->setCommandText(QStringLiteral("SELECT * FROM ") + col(notes::kTable));
    // These three values identify the note, and writeNote must store the same three in a new row
    // or later reads will not find it.
    ds->params().add(col(notes::kCompany), FieldType::SmallInt).setValue(Application::instance().tag());
    ds->params().add(col(notes::kForm), FieldType::Text).setValue(form);
    ds->params().add(col(notes::kKey), FieldType::Text).setValue(key);
    ds->open();
    return ds;
}

} // namespace

ZNotas::ZNotas(QWidget* parent, const QString& name)
    : QToolButton(parent)
{
    setObjectName(name);
    setAutoRaise(true);
    setIcon(glyphIcon(Glyph::Notes));
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Notas del registro"));
    connect(this, &QToolButton::clicked, this, [this] { Application::guarded([this] { showNotes(); }); });
}

ZNotas::~ZNotas() = default;

Connection* ZNotas::connection() const
{
    // An assigned connection wins over the dataset's server. Null is a possible result, for
    // example with a dataset that is not a ClientDataSet; openNote turns it into a UserError.
    if (connection_)
        return connection_;
    if (const auto* cds = qobject_cast<const ClientDataSet*>(dataSet_.data()))
        return cds->remoteServer();
    return nullptr;
}

QString ZNotas::currentKey() const
{
    if (!dataSet_ || !dataSet_->isActive() || dataSet_->isEmpty())
        throw UserError(QStringLiteral("No hay un registro para anotar."));
    QStringList values;
    // With Campo "A; B" and display texts "7" and " X1 " the key is "7;X1". Because display text
    // is used, changing a key field's display format or the order in Campo detaches the notes
    // already stored.
    for (const QString& name : Campo.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        values << dataSet_->fieldByName(name.trimmed()).displayText().trimmed();
    if (values.isEmpty())
        throw UserError(QStringLiteral("%1: no se indicó el campo que identifica el registro.").arg(objectName()));
    return values.join(QLatin1Char(';'));
}

QString ZNotas::readNote() const
{
    const auto ds = openNote(connection(), Forma, currentKey());
    return ds->isEmpty() ? QString() : ds->fieldByName(col(notes::kText)).asString();
}

void ZNotas::writeNote(const QString& text) const
{
    Connection* c = connection();
    const QString key = currentKey();
    // The row is read again at save time, so the choice between append and edit rests on what is
    // stored now, not when the dialog opened. This call also throws on a null connection, which is
    // why c can be used below without a test.
    const auto ds = openNote(c, Forma, key);
    // Text of blanks alone counts as empty and removes the note; other text is stored untrimmed.
    if (text.trimmed().isEmpty()) {
        if (!ds->isEmpty())
            ds->remove();
        return;
    }
    if (ds->isEmpty()) {
        ds->append();
        ds->fieldByName(col(notes::kCompany)).setValue(Application::instance().tag());
        ds->fieldByName(col(notes::kForm)).setValue(Forma);
        ds->fieldByName(col(notes::kKey)).setValue(key);
    } else {
        ds->edit();
    }
    ds->fieldByName(col(notes::kText)).setValue(text);
    // User and time are filled in only when the notes table has those columns; the text column is
    // required.
    if (Field* user = ds->findField(col(notes::kUser)))
        user->setValue(c->session().userCode);
    if (Field* stamp = ds->findField(col(notes::kStamp)))
        stamp->setValue(QDateTime::currentDateTime());
    ds->post();
}

void ZNotas::showNotes()
{
    // Read before the dialog is built, so without a record or server the error is shown and no
    // empty dialog appears.
    const QString note = readNote();
    QDialog dialog(window());
    dialog.setObjectName(QStringLiteral("FrmNotas"));
    dialog.setWindowTitle(QStringLiteral("Notas - ") + TituloForma);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Registro: ") + currentKey(), &dialog));
    auto* edit = new QPlainTextEdit(note, &dialog);
    edit->setObjectName(QStringLiteral("edtNota"));
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Guardar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // The save needs its own guard: it runs inside the dialog's event loop, and an exception
        // must not pass through Qt's event handling to the outer guard.
        Application::guarded([&] {
            writeNote(edit->toPlainText());
            dialog.accept(); // a refused save keeps the dialog open
        });
    });
    dialog.resize(420, 260);
    dialog.exec();
}

} // namespace zorvik
