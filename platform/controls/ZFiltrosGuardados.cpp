/*
 * A tool button whose menu applies, saves, renames and deletes named criteria kept on the
 * application server of the dataset being queried. The menu is rebuilt from the server each time
 * it opens, and each action opens its record again by name through abrir, so it works on what is
 * stored then. activo_ is the name of the saved filter in force and filtrado_ tells whether any
 * criteria are; both follow the criteriaApplied signal, with aplicando_ marking the applications
 * started here. A query control with a remote server must be set through setQbe first, or abrir
 * throws.
 */
#include "controls/ZFiltrosGuardados.h"

#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "controls/SavedFilterText.h"
#include "controls/ZSDBQbe.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <optional>

namespace zorvik {

namespace {

// The column names below serve both as params that select records and as fields written by
// guardar, so the two uses have to keep matching.
const QString kProvider = QStringLiteral("DtsPGnFiltr");
const QString kUser = QStringLiteral("COD_USUA");
const QString kCompany = QStringLiteral("COD_EMPR");
const QString kForm = QStringLiteral("NOM_FORM");
const QString kName = QStringLiteral("NOM_FILT");
const QString kCriteria = QStringLiteral("CRI_FILT");
constexpr int kNameWidth = 60; // GN_FILTR.NOM_FILT

// The name the user types in a small dialog; none when cancelled.
std::optional<QString> pedirNombre(QWidget* parent, const QString& title, const QString& initial)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FrmNombreFiltro"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Nombre del filtro:"), &dialog));
    auto* edit = new QLineEdit(initial, &dialog);
    edit->setObjectName(QStringLiteral("edtNombreFiltro"));
    edit->setMaxLength(kNameWidth);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancelling gives no value, whereas accepting a blank box gives an empty string, which
    // requireName then refuses with a message.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text().trimmed();
}

// Checked before the server is contacted, both when saving and when renaming.
void requireName(const QString& nombre)
{
    if (nombre.trimmed().isEmpty())
        throw UserError(QStringLiteral("Escriba un nombre para el filtro."));
}

} // namespace

ZFiltrosGuardados::ZFiltrosGuardados(QWidget* parent, const QString& name)
    : QToolButton(parent)
{
    setObjectName(name);
    setAutoRaise(true);
    setText(QStringLiteral("Filtros"));
    setToolTip(QStringLiteral("Filtros guardados: aplicar, guardar, renombrar y borrar"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MnuFiltrosGuardados"));
    setMenu(menu);
    // aboutToShow comes before the menu is displayed, so the list is fresh at each opening.
    // Reading it can throw, hence the guarded call inside the slot.
    connect(menu, &QMenu::aboutToShow, this, [this] { Application::guarded([this] { llenarMenu(); }); });
}

ZFiltrosGuardados::~ZFiltrosGuardados() = default;

void ZFiltrosGuardados::setQbe(ZSDBQbe* qbe)
{
    // Without this the previous query control would go on changing filtrado_ and activo_ here.
    if (qbe_)
        disconnect(qbe_, nullptr, this, nullptr);
    qbe_ = qbe;
    // Criteria typed by the user are no longer the saved filter.
    if (qbe_)
        connect(qbe_, &ZSDBQbe::criteriaApplied, this, [this] {
            // Updated for saved filters as well as typed criteria; the flag below protects just
            // the active name.
            filtrado_ = !qbe_->criteria().isEmpty();
            if (!aplicando_)
                olvidarActivo();
        });
}

// Opens the records of the current user, company and form, narrowed to one name if given. The
// dataset is returned already open and belongs to the caller. It uses the connection of the
// queried dataset, so there is none of its own to configure.
std::unique_ptr<ClientDataSet> ZFiltrosGuardados::abrir(const QString& nombre) const
{
    ClientDataSet* registros = qbe_ ? qbe_->dataSet() : nullptr;
    if (!registros || !registros->remoteServer())
        throw UserError(QStringLiteral("Los filtros guardados no tienen un servidor de aplicaciones asignado."));
    auto ds = std::make_unique<ClientDataSet>(nullptr, QStringLiteral("CdsFiltros"));
    ds->setRemoteServer(registros->remoteServer());
    ds->setProviderName(kProvider);
    ds->params().add(kUser, FieldType::Text).setValue(registros->remoteServer()->session().userCode);
    ds->params().add(kCompany, FieldType::SmallInt).setValue(Application::instance().tag());
    ds->params().add(kForm, FieldType::Text).setValue(Forma);
    // Tests for null, not for empty: nombres passes a null string to list the names, while an
    // empty one would still be sent as a name to look for.
    if (!nombre.isNull())
        ds->params().add(kName, FieldType::Text).setValue(nombre);
    ds->open();
    return ds;
}

// The trimmed names are also the keys: the menu passes them back to abrir unchanged.
QStringList ZFiltrosGuardados::nombres() const
{
    const auto ds = abrir(QString());
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next())
        out << ds->fieldByName(kName).asString().trimmed();
    return out;
}

// Stores the criteria in force under the given name, inserting or replacing. Declining the
// replacement returns with the record and the active name untouched.
void ZFiltrosGuardados::guardar(const QString& nombre)
{
    requireName(nombre);
    if (!qbe_ || !filtrado_)
        throw UserError(QStringLiteral("No hay un filtro aplicado para guardar: use primero la consulta por ejemplo."));
    const auto ds = abrir(nombre.trimmed());
    // The empty test comes first, so the question appears just when the name is already taken.
    if (!ds->isEmpty() && !Application::instance().showMessage(
                              MessageKind::Confirmation,
                              QStringLiteral("Ya existe el filtro \"%1\". ¿Desea reemplazarlo?").arg(nombre.trimmed())))
        return;
    const QString user = ds->remoteServer()->session().userCode;
    // The key fields are written for a new record alone; an existing one was found by those same
    // values.
    if (ds->isEmpty()) {
        ds->append();
        ds->fieldByName(kUser).setValue(user);
        ds->fieldByName(kCompany).setValue(Application::instance().tag());
        ds->fieldByName(kForm).setValue(Forma);
        ds->fieldByName(kName).setValue(nombre.trimmed());
    } else {
        ds->edit();
    }
    ds->fieldByName(kCriteria).setValue(encodeSavedFilter(qbe_->criteria()));
    ds->fieldByName(QStringLiteral("ACT_USUA")).setValue(user);
    ds->fieldByName(QStringLiteral("ACT_HORA")).setValue(QDateTime::currentDateTime());
    ds->post();
    // Comes after post, so an exception while saving leaves the previous active name in place.
    setActivo(nombre.trimmed());
}

// Reads the record again, since it may have been deleted after the menu was filled. The text is
// decoded before the query control is touched, so a damaged filter leaves the current criteria as
// they are.
void ZFiltrosGuardados::aplicar(const QString& nombre)
{
    const auto ds = abrir(nombre);
    if (ds->isEmpty())
        throw UserError(QStringLiteral("El filtro \"%1\" ya no existe.").arg(nombre));
    const QList<QbeCriterion> criteria = decodeSavedFilter(ds->fieldByName(kCriteria).asString(), nombre);
    // While this is set, the criteriaApplied handler does not forget the active name; without it,
    // applying a saved filter would be taken for the user typing criteria.
    aplicando_ = true;
    try {
        qbe_->applyCriteria(criteria);
    } catch (...) {
        // Left set after a failure, the flag would make criteria typed later keep the old filter's
        // name.
        aplicando_ = false;
        throw;
    }
    aplicando_ = false;
    setActivo(nombre);
}

// Changes the name and leaves the stored criteria alone. The active mark moves along if it was on
// the old name.
void ZFiltrosGuardados::renombrar(const QString& nombre, const QString& nuevo)
{
    requireName(nuevo);
    const auto ds = abrir(nombre);
    if (ds->isEmpty())
        throw UserError(QStringLiteral("El filtro \"%1\" ya no existe.").arg(nombre));
    ds->edit();
    ds->fieldByName(kName).setValue(nuevo.trimmed());
    ds->post();
    if (activo_ == nombre)
        setActivo(nuevo.trimmed());
}

// A record that is already gone counts as deleted. The criteria stay applied and filtrado_ is not
// changed, so the user can still save them again under a name.
void ZFiltrosGuardados::borrar(const QString& nombre)
{
    const auto ds = abrir(nombre);
    if (!ds->isEmpty())
        ds->remove();
    if (activo_ == nombre)
        olvidarActivo();
}

void ZFiltrosGuardados::olvidarActivo()
{
    setActivo(QString());
}

// Unlike olvidarActivo, this also records that no criteria are in force, which makes guardar
// refuse and disables the save entry.
void ZFiltrosGuardados::sinFiltro()
{
    filtrado_ = false;
    olvidarActivo();
}

// The signal goes out on real changes alone. QString treats null and empty as equal, so forgetting
// twice does not emit twice.
void ZFiltrosGuardados::setActivo(const QString& nombre)
{
    if (nombre == activo_)
        return;
    activo_ = nombre;
    emit activoCambiado(activo_);
}

void ZFiltrosGuardados::llenarMenu()
{
    QMenu* m = menu();
    // Emptied before the names are fetched, so if the server call throws, no outdated entries
    // remain to be clicked.
    m->clear();
    const QStringList lista = nombres();
    // Wraps an action so that its errors pass through Application::guarded. The callable is copied
    // into the slot because it runs long after this method has returned; the names are captured by
    // value for the same reason.
    const auto guarded = [this](auto f) { return [this, f] { Application::guarded(f); }; };
    for (const QString& n : lista) {
        QAction* a = m->addAction(n, this, guarded([this, n] { aplicar(n); }));
        a->setCheckable(true);
        // Clicking toggles the check mark by itself, but the next opening sets it again from
        // activo_.
        a->setChecked(n == activo_);
    }
    if (lista.isEmpty())
        m->addAction(QStringLiteral("(sin filtros guardados)"))->setEnabled(false);
    m->addSeparator();
    QAction* save =
        m->addAction(QStringLiteral("Guardar filtro actual..."), this, guarded([this] {
                         // The active name is offered as a start; it is empty once the user has
                         // applied other criteria.
                         if (const auto nombre = pedirNombre(window(), QStringLiteral("Guardar filtro"), activo_))
                             guardar(*nombre);
                     }));
    // The same flag guardar tests, so the entry is not offered when saving would be refused.
    save->setEnabled(filtrado_);
    QMenu* rename = m->addMenu(QStringLiteral("Renombrar"));
    QMenu* remove = m->addMenu(QStringLiteral("Borrar"));
    for (const QString& n : lista) {
        rename->addAction(n, this, guarded([this, n] {
                              if (const auto nuevo = pedirNombre(window(), QStringLiteral("Renombrar filtro"), n))
                                  renombrar(n, *nuevo);
                          }));
        remove->addAction(
            n, this, guarded([this, n] {
                // The question is asked here and not in borrar, which deletes without confirmation
                // when called directly.
                if (Application::instance().showMessage(MessageKind::Confirmation,
                                                        QStringLiteral("¿Desea borrar el filtro \"%1\"?").arg(n)))
                    borrar(n);
            }));
    }
    rename->setEnabled(!lista.isEmpty());
    remove->setEnabled(!lista.isEmpty());
}

} // namespace zorvik
