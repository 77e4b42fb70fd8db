/*
 * Lists the rows of a statement, searches them and, on acceptance, copies columns of the current
 * row into FValores and, while FDataSet is in edit, into its fields. Set FBoAbrir and the three
 * lists before showing the dialog: each showing runs FormShow, which resets the counts, starts the
 * query or the criteria form, and refills the column combo. CdsTmp feeds the grid and navigator
 * through Datos1, whose signals also refresh the Accept button and the row count. Any change of
 * the search text ends in edtBusquedaChange, which moves the cursor and counts matches. The
 * titles, the previous text and the double-click mark are shared through estadoCaptura().
 */
#include "lookup/TCaptura.h"

#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/DataSource.h"
#include "components/Field.h"
#include "components/UserError.h"
#include "controls/Glyphs.h"
#include "controls/ReadWaitDialog.h"
#include "controls/WindowPlacement.h"
#include "controls/ZNavegador.h"
#include "controls/ZPField.h"
#include "controls/ZSDBQbe.h"
#include "controls/ZorvikDBGrid.h"
#include "controls/ZsCmbCodigo.h"
#include "lookup/EstadoCaptura.h"
#include "lookup/PanelSistemas.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolButton>

using namespace zorvik;

namespace {

// A few screens of the list: the widths its user sees first.
constexpr int kRowsMeasuredForWidth = 100;

// The label is sized to its text once, with the font it has at creation; no layout adjusts it
// later.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(left, top);
    l->resize(l->sizeHint());
    return l;
}

// Without auto-default a focused button does not become the default one, so Enter stays with the
// single button that is made default explicitly, "Aceptar".
QPushButton* bitBtn(QWidget* parent, const QString& name, const QString& text, int top)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(26, top, 92, 29);
    b->setAutoDefault(false);
    return b;
}

void info(const QString& text)
{
    Application::instance().showMessage(MessageKind::Information, text);
}

// "1 234": thousands apart by a no-break space, as Spanish writes counts.
QString miles(int n)
{
    QString digits = QString::number(std::abs(n));
    // Works from the right, so positions still to be visited do not shift: "1234567" gets its
    // first space at 4 and the next at 1, giving "1 234 567". With three digits or fewer the loop
    // does not run.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QChar(0x00A0));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

// Only exactly one is singular: 0 gives "0 registros", 1 gives "1 registro".
QString registros(int n)
{
    return miles(n) + (n == 1 ? QStringLiteral(" registro") : QStringLiteral(" registros"));
}

QString linea(int i)
{
    return QString::number(i + 1);
}

} // namespace

// Builds the controls first and connects them afterwards, so no handler meets a control that does
// not exist yet. The dataset's AfterOpen is set at once, but runs only when a statement is opened.
TCaptura::TCaptura(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Captura"));
    setWindowTitle(QStringLiteral(";"));
    setFixedSize(721, 409);
    zorvik::placement::keep(*this, QStringLiteral("Captura"), size());
    // Set before the children are made: label() measures its text with the font inherited from the
    // dialog, and a later change would leave the labels at their old size.
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    CdsTmp = new ClientDataSet(this, QStringLiteral("CdsTmp"));
    CdsTmp->setProviderName(QStringLiteral("DtsPTemporal"));
    CdsTmp->SAuditFields = false;
    CdsTmp->AfterOpen = [this](DataSet&) { CdsTmpAfterOpen(); };
    Datos1 = new DataSource(this, QStringLiteral("Datos1"));
    Datos1->setDataSet(CdsTmp);

    Label3 = label(this, QStringLiteral("Label3"), QStringLiteral("Campo"), 13, 7);
    CmbCampos = new ZsCmbCodigo(this, QStringLiteral("CmbCampos"));
    CmbCampos->setGeometry(13, 23, 190, 21);
    CmbCampos->setMaxVisibleItems(15);
    Label4 = label(this, QStringLiteral("Label4"), QStringLiteral("Búsqueda Incremental"), 203, 7);
    edtBusqueda = new QLineEdit(this);
    edtBusqueda->setObjectName(QStringLiteral("edtBusqueda"));
    edtBusqueda->setGeometry(203, 23, 356, 21);
    Label5 = label(this, QStringLiteral("Label5"), QStringLiteral("Busqueda por Valor"), 560, 7);
    edtValor = new QLineEdit(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setGeometry(560, 23, 121, 21);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(681, 19, 28, 28);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(glyphIcon(Glyph::Lookup)); // normal and disabled images
    SpeedButton1->setToolTip(QStringLiteral("Buscar el valor"));

    DBGrid1 = new ZorvikDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(13, 50, 546, 327);
    DBGrid1->setEditable(false);
    DBGrid1->setColorFilaA(Qt::white);
    DBGrid1->setColorFilaB(palette().color(QPalette::ToolTipBase));
    DBGrid1->setColorFoco(palette().color(QPalette::Highlight));
    DBGrid1->setDataSource(Datos1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setGeometry(565, 50, 145, 148);
    BitBtnAceptar = bitBtn(Panel2, QStringLiteral("BitBtnAceptar"), QStringLiteral("Aceptar"), 13);
    BitBtnAceptar->setIcon(glyphIcon(Glyph::Post));
    BitBtnAceptar->setDefault(true);
    BitBtn2 = bitBtn(Panel2, QStringLiteral("BitBtn2"), QStringLiteral("Cancelar"), 44);
    BitBtn2->setIcon(glyphIcon(Glyph::Cancel));
    ZSDBQbe1 = new ZSDBQbe(Panel2, QStringLiteral("ZSDBQbe1"));
    ZSDBQbe1->setGeometry(26, 76, 92, 29);
    ZSDBQbe1->setText(QStringLiteral("Query     "));
    ZSDBQbe1->setToolTip(QStringLiteral("Query By Example"));
    ZSDBQbe1->setFlat(true);
    ZSDBQbe1->PermiteFiltro = false;
    ZSDBQbe1->Refrescar = true;
    ZSDBQbe1->SQLUpperCase = true;
    BitBtn3 = bitBtn(Panel2, QStringLiteral("BitBtn3"), QStringLiteral("Ayuda"), 107);

    sistemas = new PanelSistemas(this);
    sistemas->setGeometry(565, 199, 145, 117);
    LblVersion = sistemas->LblVersion;

    LblRegistros = new QLabel(this);
    LblRegistros->setObjectName(QStringLiteral("LblRegistros"));
    LblRegistros->setGeometry(13, 382, 275, 20);

    ZNavegador1 = new ZNavegador(this, QStringLiteral("ZNavegador1"));
    ZNavegador1->setGeometry(291, 378, 268, 28);
    ZNavegador1->setFlat(true);
    ZNavegador1->setVisibleButtons(ZNavegador::nbMoves);
    ZNavegador1->setDataSource(Datos1);

    connect(Datos1, &DataSource::dataChanged, this, [this] { Application::guarded([this] { Datos1DataChange(); }); });
    connect(Datos1, &DataSource::stateChanged, this, [this] { Application::guarded([this] { Datos1DataChange(); }); });
    // `activated` comes only from a choice by the user, so the index that FormShow sets while
    // refilling the combo does not run CmbCamposClick.
    connect(CmbCampos, &QComboBox::activated, this, [this] { Application::guarded([this] { CmbCamposClick(); }); });
    edtBusqueda->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    connect(ZSDBQbe1, &ZSDBQbe::criteriaApplied, this, [this] {
        Application::guarded([this] {
            // Empty criteria mean the whole list is back, so its total is taken again. Otherwise
            // total_ keeps the size of the list before the criteria, which the label shows as "3
            // de 1 234 registros".
            consulta_ = !ZSDBQbe1->criteria().isEmpty();
            if (!consulta_)
                tomarTotal();
            // The matches were counted among the rows held before, so that number no longer
            // applies.
            coincidenValor_ = -1;
            actualizarConteo();
        });
    });
    // textChanged also reports text set by code, and this is relied on: SpeedButton1Click searches
    // by setting the text, and a refused text is taken back by setting the earlier one.
    connect(edtBusqueda, &QLineEdit::textChanged, this,
            [this] { Application::guarded([this] { edtBusquedaChange(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { Application::guarded([this] { SpeedButton1Click(); }); });
    DBGrid1->OnDblClick = [this] { DBGrid1DblClick(); }; // the grid guards it
    // The button's modal result: the dialog closes with OK after the handler,
    // also when the handler stopped at a message or a refused field.
    connect(BitBtnAceptar, &QPushButton::clicked, this, [this] {
        Application::guarded([this] { BitBtnAceptarClick(); });
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // The records show as they arrive, counted; a search waits for all of
    // them with the count and "Cancelar".
    (new ReadWaitDialog(this))->watch(*CdsTmp);
    connect(Datos1, &DataSource::readProgress, this, [this] {
        Application::guarded([this] {
            if (!consulta_)
                tomarTotal();
            actualizarConteo();
        });
    });

    // No dataset signal has arrived yet; this call gives "Aceptar" its first state, disabled while
    // nothing is open.
    Datos1DataChange();
    estadoCaptura().captura = this;
    Application::instance().addForm(this);
}

TCaptura::~TCaptura()
{
    Application::instance().removeForm(this);
    EstadoCaptura& st = estadoCaptura();
    // Only the registered dialog clears the shared state; one whose place another has taken leaves
    // it alone.
    if (st.captura == this) {
        st.captura = nullptr;
        st.TextoAnterior.clear();
    }
    // The grid and navigator hear no more of the dataset while it goes.
    Datos1->setDataSet(nullptr);
}

void TCaptura::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Running FormShow then would repeat the query and wipe the search under way.
    if (!event->spontaneous())
        Application::guarded([this] { FormShow(); });
}

// The search box's key presses pass here before the box handles them, so edtBusquedaKeyPress still
// sees the text without the new key. Keys taken by teclaDeBusqueda go no further.
bool TCaptura::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (teclaDeBusqueda(watched, static_cast<QKeyEvent*>(event)))
            return true;
        if (watched == edtBusqueda)
            edtBusquedaKeyPress();
    }
    return QDialog::eventFilter(watched, event);
}

bool TCaptura::teclaDeBusqueda(QObject* watched, QKeyEvent* key)
{
    // Shift is left out on purpose: capitals must still start a search. With Ctrl, Alt or Meta the
    // key keeps its usual meaning.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (watched == edtBusqueda && plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        if (CdsTmp->isActive())
            Application::guarded([&] { key->key() == Qt::Key_Up ? CdsTmp->prior() : CdsTmp->next(); });
        // Taken even when no dataset is open.
        return true;
    }
    if (watched != DBGrid1 || !plain)
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // The button is clicked, rather than its handler called, so that the dialog also closes
        // through accept(). With no row to accept the key is swallowed.
        if (BitBtnAceptar->isEnabled())
            BitBtnAceptar->click();
        return true;
    }
    // A printable key starts the incremental search with it.
    const QString text = key->text();
    // Backspace, Escape and the like carry no text or a control character, and stay with the grid.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    edtBusqueda->setFocus();
    // The copy passes through eventFilter again, now for edtBusqueda: the text before the key is
    // saved, the box inserts the character and textChanged starts the search. The original is then
    // taken, so the grid does not act on it too.
    QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), text);
    QCoreApplication::sendEvent(edtBusqueda, &copy);
    return true;
}

// Call it only while no criteria apply, or the size of a filtered list would pass for the whole.
// During reading the total is unknown, so -1 is stored instead of a partial count.
void TCaptura::tomarTotal()
{
    total_ = CdsTmp->isReading() ? -1 : CdsTmp->recordsRead();
}

// Rebuilds the whole label from the dataset and the three counters, so it may be called after any
// change of them. With 3 rows from a query over 1234 and 2 search matches it reads "3 de 1 234
// registros coinciden con la consulta · 2 coinciden con la búsqueda"; with total_ at -1 the first
// part is "3 registros coinciden con la consulta".
void TCaptura::actualizarConteo()
{
    const int n = CdsTmp->recordsRead();
    QStringList partes;
    if (CdsTmp->isReading())
        partes << ReadWaitDialog::text(n);
    else if (!consulta_)
        partes << registros(n);
    else if (total_ >= 0)
        partes << QStringLiteral("%1 de %2 coinciden con la consulta").arg(miles(n), registros(total_));
    else
        partes << QStringLiteral("%1 coinciden con la consulta").arg(registros(n));
    if (coincidenValor_ >= 0)
        partes << (coincidenValor_ == 1 ? QStringLiteral("1 coincide con la búsqueda")
                                        : QStringLiteral("%1 coinciden con la búsqueda").arg(miles(coincidenValor_)));
    LblRegistros->setText(partes.join(QStringLiteral(" · ")));
}

void TCaptura::FormShow()
{
    ZSDBQbe1->setFlat(false);
    LblVersion->setText(PanelSistemas::versionText(QDate::currentDate()));
    // The dialog is reused, so the previous lookup's counts are dropped before the new query runs.
    // If the query throws, total_ stays at -1.
    total_ = -1;
    consulta_ = false;
    coincidenValor_ = -1;
    if (FBoAbrir) {
        // A refused statement is shown; the combo is still refilled from
        // whatever columns the dataset holds.
        Application::guarded([this] {
            ZSDBQbe1->Zquery(QString());
            tomarTotal();
        });
    } else {
        // The criteria form opens once the dialog is on screen.
        QMetaObject::invokeMethod(ZSDBQbe1, &QToolButton::click, Qt::QueuedConnection);
    }

    // Titles pair with columns by position. The field name goes along as the item's code, which
    // edtBusquedaChange uses to find the column, so a title may be any text.
    const QStringList* titulos = estadoCaptura().TitulosActuales;
    CmbCampos->clearItems();
    const QList<Field*>& fields = CdsTmp->fields();
    for (int i = 0; i < fields.size(); ++i) {
        const QString& name = fields[i]->fieldName();
        // A column without a title of its own shows its name.
        const QString shown = titulos && i < titulos->size() ? titulos->at(i) : name;
        CmbCampos->addItem(shown, name);
    }
    CmbCampos->setCurrentIndex(CmbCampos->count() > 0 ? 0 : -1);
    edtBusqueda->clear();
    edtValor->clear();
    actualizarConteo();
    // What the user types goes to the incremental search at once.
    edtBusqueda->setFocus();
}

// The widths are adjusted with or without titles. ajustarColumnas only queues its work, so the
// columns are measured after the labels below are set. If the numbers of titles and columns
// differ, no label is changed, since pairing by position could name the wrong column.
void TCaptura::CdsTmpAfterOpen()
{
    ajustarColumnas();
    const QStringList* titulos = estadoCaptura().TitulosActuales;
    if (!titulos || titulos->isEmpty())
        return;
    const QList<Field*>& fields = CdsTmp->fields();
    if (titulos->size() != fields.size()) {
        info(QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
        return;
    }
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->setDisplayLabel(titulos->at(i));
}

void TCaptura::ajustarColumnas()
{
    // Once the grid has taken the new rows: columns as wide as what the first
    // pages show. Measuring every row of a long list would make the user
    // wait for widths of rows they may never scroll to.
    QMetaObject::invokeMethod(
        DBGrid1,
        [grid = DBGrid1] {
            // The grid is also the context object of the queued call, so the call is dropped if
            // the grid is destroyed first.
            Application::guarded([grid] {
                grid->horizontalHeader()->setResizeContentsPrecision(kRowsMeasuredForWidth);
                grid->resizeColumnsToContents();
            });
        },
        Qt::QueuedConnection);
}

void TCaptura::Datos1DataChange()
{
    BitBtnAceptar->setEnabled(CdsTmp->isActive() && !CdsTmp->isEmpty());
}

// Text typed for one column may not convert to the type of another, so each choice starts a new
// search. Clearing a filled search box also runs edtBusquedaChange, which removes the match count
// from the label.
void TCaptura::CmbCamposClick()
{
    edtBusqueda->clear();
    edtValor->clear();
}

// Keeps the text to return to: with "12" in the box of a number column, typing "a" saves "12"
// here, and the refused "12a" goes back to it.
void TCaptura::edtBusquedaKeyPress()
{
    estadoCaptura().TextoAnterior = edtBusqueda->text();
}

void TCaptura::edtBusquedaChange()
{
    const QString text = edtBusqueda->text();
    // Refreshes the label on every way out, including the early returns.
    const auto recount = qScopeGuard([this] { actualizarConteo(); });
    coincidenValor_ = -1;
    if (text.isEmpty() || !CdsTmp->isActive())
        return;
    const Field* field = CdsTmp->findField(CmbCampos->selectedCode());
    if (!field)
        return;
    // Typed text is converted to the column's type: letters in a number
    // column, or a date not in the short date format, are taken back.
    QVariant value;
    try {
        value = field->convert(text);
    } catch (const UserError&) {
        // Setting the earlier text runs this method again, nested, which searches for that text
        // and stores its match count. The outer call must therefore return without touching
        // coincidenValor_.
        edtBusqueda->setText(estadoCaptura().TextoAnterior);
        edtValor->clear();
        return;
    }
    const LocateOptions rule{.caseInsensitive = true, .partialKey = true};
    CdsTmp->locate(field->fieldName(), {value}, rule);
    // locate() moves to a row while countMatches() gives the number shown; both take the same
    // rule, so the number fits what the search finds.
    coincidenValor_ = CdsTmp->countMatches(field->fieldName(), {value}, rule);
}

void TCaptura::SpeedButton1Click()
{
    // No key press precedes a search by value, so the text to return to is saved here; a refused
    // value brings it back and empties edtValor.
    estadoCaptura().TextoAnterior = edtBusqueda->text();
    if (edtBusqueda->text() == edtValor->text())
        edtBusquedaChange(); // setting the same text signals no change
    else
        edtBusqueda->setText(edtValor->text());
}

// Closing a QDialog this way gives the rejected result, the same as "Cancelar", so
// AceptadoConDobleClic is what tells the two apart. It is set after close() but still in time: the
// modal loop returns only once this handler has ended.
void TCaptura::DBGrid1DblClick()
{
    if (!CdsTmp->isActive() || CdsTmp->isEmpty())
        return;
    BitBtnAceptarClick(); // a refused field leaves here, and the dialog stays open
    close();
    estadoCaptura().AceptadoConDobleClic = true;
}

// Handles the lines in order and stops at the first wrong one; values already appended and fields
// already written by earlier lines remain. Names are trimmed and put in capitals within the lists
// themselves, so " cod " stays there as "COD". Without FDataSet only FValores is filled, and
// FDestino is not looked at.
void TCaptura::BitBtnAceptarClick()
{
    for (int i = 0; i < FVariables.size(); ++i) {
        const QString name = FVariables[i].trimmed().toUpper();
        if (name.isEmpty()) {
            info(QStringLiteral("[Error en VARIABLES][Linea (") + linea(i) + QStringLiteral(") vacia ]"));
            return;
        }
        FVariables[i] = name;
        if (FDataSet && !CdsTmp->findField(name)) {
            info(QStringLiteral("[Error en VARIABLES][no existe variable <") + name + QStringLiteral("> en Query ]"));
            return;
        }
        const Field& source = CdsTmp->fieldByName(name);
        FValores.append(source.displayText());
        if (!FDataSet)
            continue;
        // A missing line counts as an empty one.
        const QString destino = FDestino.value(i).trimmed().toUpper();
        if (i < FDestino.size())
            FDestino[i] = destino;
        if (destino.isEmpty()) {
            info(QStringLiteral("[Error en DESTINO][Linea (") + linea(i) + QStringLiteral(") vacia ]"));
            return;
        }
        // A dataset that is not in edit receives nothing, yet the value is already in FValores for
        // the caller.
        if (FDataSet->isEditing())
            writeLine(i, source);
    }
}

// Needs FDataSet in edit and a destination name at line i; the caller has checked both. The
// button's ValorLookUp is refreshed first, and a LookUpField missing from the query is reported
// without stopping the write.
void TCaptura::writeLine(int i, const Field& source)
{
    if (ZPField* campo = estadoCaptura().CampoActual) {
        if (campo->LookUpField.isEmpty()) {
            campo->ValorLookUp.clear();
        } else if (const Field* f = CdsTmp->findField(campo->LookUpField.trimmed())) {
            campo->ValorLookUp = f->displayText();
        } else {
            Application::instance().showMessage(
                MessageKind::Error, QStringLiteral(" Error de parametrización de componente [") + campo->objectName() +
                                        QStringLiteral("] campo LookUpField [") + campo->LookUpField +
                                        QStringLiteral("] no encontrado en query de consulta "));
        }
    }
    // While the lookup writes the field, its Tag reads 1000 more, so that
    // its change and validation rules can tell a lookup from typing.
    Field& destino = FDataSet->fieldByName(FDestino[i]);
    const int tag = destino.tag();
    destino.setTag(tag + 1000);
    // Restores the Tag even when the field refuses the value by throwing: a Tag of 5 reads 1005
    // during the write and 5 again afterwards.
    const auto restore = qScopeGuard([&destino, tag] { destino.setTag(tag); });
    // A number or an instant goes over as the value it is, not as the text
    // it shows (which need not read back the same); a text as it shows.
    // What shows empty clears a field of another type.
    const QString shown = source.displayText();
    // A text destination takes the empty text itself, since it is a valid value there.
    if (shown.isEmpty() && !isTextType(destino.dataType()))
        destino.clear();
    else if (isTextType(source.dataType()) || isTextType(destino.dataType()))
        destino.setValue(shown);
    else
        destino.setValue(source.value());
}
