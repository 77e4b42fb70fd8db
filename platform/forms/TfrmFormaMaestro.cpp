/*
 * Builds the frame shared by the record screens and runs it: company selector, navigator, filters,
 * a stack of grid and edit panel, audit line and status line, bound to one data source, dtsFrm.
 * The constructor creates and connects the widgets; FormCreate comes later, starts the session,
 * fills the selector and opens the first company. A company change goes through cmbEmpresaChange
 * to Sesion, whose empresaAbierta signal brings selector, filter and status into line. Changes of
 * record or state come back from dtsFrm and refresh status and audit. Closing the window or
 * unloading the module first settles a record still being edited.
 */
#include "forms/TfrmFormaMaestro.h"

#include "base/RegistroEnEdicion.h"
#include "base/Sesion.h"
#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/DataSource.h"
#include "components/ExportFileName.h"
#include "components/UserError.h"
#include "controls/DBEdit.h"
#include "controls/KeyNames.h"
#include "controls/ReadWaitDialog.h"
#include "controls/XlsxWriter.h"
#include "controls/ZDatasetLog.h"
#include "controls/ZFiltrosGuardados.h"
#include "controls/ZNavegador.h"
#include "controls/ZNotas.h"
#include "controls/ZSDBQbe.h"
#include "controls/ZorvikDBGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

QFrame* panel(QWidget* parent, const QString& name, QFrame::Shape shape = QFrame::NoFrame)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(shape);
    return f;
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QLabel* label(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setFont(QFont(l->font().family(), 8));
    return l;
}

// Least width of the company selector. llenarEmpresas lets it grow by what the mark can give up,
// 182 - 100 = 82, so to 312: a longest name asking for 280 gets 280, one asking for 400 gets 312.
constexpr int kEmpresaMinWidth = 230;

// The narrowest the suite's mark gets: its name still shows whole.
constexpr int kLogoWidth = 182;
constexpr int kLogoMinWidth = 100;

// The suite's mark in the top bar.
QPixmap logo(QSize size)
{
    QPixmap pm(size);
    pm.fill(QColor(0x1F, 0x3A, 0x68));
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("ZORVIK"));
    return pm;
}

// Takes the state as the int that DataSource::state() returns. A value outside the enumerators
// falls through the switch and gives an empty text.
QString estadoTexto(int state)
{
    switch (static_cast<DataSetState>(state)) {
    case DataSetState::Inactive:
        return QStringLiteral("Sin datos");
    case DataSetState::Browse:
        return QStringLiteral("Consulta");
    case DataSetState::Edit:
        return QStringLiteral("Modificando");
    case DataSetState::Insert:
        return QStringLiteral("Adicionando");
    case DataSetState::CalcFields:
        return QStringLiteral("Calculando");
    }
    return {};
}

} // namespace

TfrmFormaMaestro::TfrmFormaMaestro(const QString& name, ServerFactory servidor, QWidget* parent)
    : QWidget(parent),
      Sesion(new TSesion(std::move(servidor), this))
{
    setObjectName(name);
    // The suite's screens are laid out for a small 8-point face; larger
    // text would clip the captions of the fixed-size controls.
    setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    // Has to exist before construirMarco, which binds the navigator, the grid and the audit edit
    // to it. No dataset is set on it here, so the frame's methods must also work while
    // dtsFrm->dataSet() is null.
    dtsFrm = new DataSource(this, QStringLiteral("dtsFrm"));
    // These three belong to Sesion; the form keeps pointers to them for its own use.
    DCOMCnction = Sesion->DCOMCnction;
    CdsGnEmpre = Sesion->CdsGnEmpre;
    CdsGnUempr = Sesion->CdsGnUempr;
    DtsGnEmpre = new DataSource(this, QStringLiteral("DtsGnEmpre"));
    DtsGnEmpre->setDataSet(CdsGnEmpre);
    CdsTemporal = new ClientDataSet(this, QStringLiteral("CdsTemporal"));
    CdsTemporal->setProviderName(QStringLiteral("DtsPTemporal"));
    CdsTemporal->setRemoteServer(DCOMCnction);
    construirMarco();
    Application::instance().addForm(this);
}

// The child widgets are deleted by the QWidget base, after this body and after the form's own
// members are gone. A handler still connected then, such as the one for focusChanged, would read a
// destroyed busquedas_.
TfrmFormaMaestro::~TfrmFormaMaestro()
{
    // The frame's handlers must not run while the children go.
    for (QObject* sender : {static_cast<QObject*>(dtsFrm), static_cast<QObject*>(cmbEmpresa),
                            static_cast<QObject*>(Sesion), static_cast<QObject*>(qApp)})
        disconnect(sender, nullptr, this, nullptr);
    Application::instance().removeForm(this);
}

// Gives null both when no dataset is bound and when the bound one is not a client dataset, so the
// result needs a test before use.
ClientDataSet* TfrmFormaMaestro::registros() const
{
    return qobject_cast<ClientDataSet*>(dtsFrm->dataSet());
}

// Runs once, from the constructor. Widgets come first and connections after them; the closing
// calls rely on that order, since construirTeclado takes actions from the navigator and
// actualizarEstado writes to the status labels.
void TfrmFormaMaestro::construirMarco()
{
    resize(719, 455);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    MMnFrm = new QMenuBar(this);
    MMnFrm->setObjectName(QStringLiteral("MMnFrm"));
    Archivo1 = MMnFrm->addMenu(QStringLiteral("&Archivo"));
    Archivo1->setObjectName(QStringLiteral("Archivo1"));
    Imprimir3 = Archivo1->addAction(QStringLiteral("&Imprimir..."));
    Imprimir3->setObjectName(QStringLiteral("Imprimir3"));
    PrepararPgina1 = Archivo1->addAction(QStringLiteral("&Preparar página..."));
    PrepararPgina1->setObjectName(QStringLiteral("PrepararPgina1"));
    Imprimir1 = Archivo1->addAction(QStringLiteral("&Vista preliminar"));
    Imprimir1->setObjectName(QStringLiteral("Imprimir1"));
    root->setMenuBar(MMnFrm);

    // Top bar: commands on the left, the suite's mark on the right.
    GridPanel1 = panel(this, QStringLiteral("GridPanel1"));
    GridPanel1->setFixedHeight(65);
    auto* top = new QHBoxLayout(GridPanel1);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(2);
    PnlMenu = panel(GridPanel1, QStringLiteral("PnlMenu"), QFrame::StyledPanel);
    auto* menuRows = new QVBoxLayout(PnlMenu);
    menuRows->setContentsMargins(4, 2, 4, 2);
    menuRows->setSpacing(2);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(label(PnlMenu, QStringLiteral("Empresa")));
    cmbEmpresa = new QComboBox(PnlMenu);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMinimumWidth(kEmpresaMinWidth);
    // The box shows the whole name of the company; the suite's mark yields the room.
    cmbEmpresa->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row1->addWidget(cmbEmpresa, 1);
    ZNvgdrFrm = new ZNavegador(PnlMenu, QStringLiteral("ZNvgdrFrm"));
    // dtsFrm is handed over while still without a dataset; the controls follow whatever is bound
    // to it later.
    ZNvgdrFrm->setDataSource(dtsFrm);
    ZNvgdrFrm->DescribeRecord = [this] { return descripcionRegistro(); };
    row1->addWidget(ZNvgdrFrm);
    menuRows->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->setSpacing(1);
    spbReporte = toolButton(PnlMenu, QStringLiteral("spbReporte"), QStringLiteral("Imprimir"),
                            QStringLiteral("Imprimir el listado"));
    spbPreview = toolButton(PnlMenu, QStringLiteral("spbPreview"), QStringLiteral("Vista previa"),
                            QStringLiteral("Vista previa del listado"));
    PnlFiltQbe = panel(PnlMenu, QStringLiteral("PnlFiltQbe"));
    auto* qbeRow = new QHBoxLayout(PnlFiltQbe);
    qbeRow->setContentsMargins(0, 0, 0, 0);
    qbeRow->setSpacing(1);
    DBQbe1 = new ZSDBQbe(PnlFiltQbe, QStringLiteral("DBQbe1"));
    TBtnFiltro = toolButton(PnlFiltQbe, QStringLiteral("TBtnFiltro"), QStringLiteral("Quitar filtro"),
                            QStringLiteral("Mostrar todos los registros de la empresa"));
    TBtnFiltrosGuardados = new ZFiltrosGuardados(PnlFiltQbe, QStringLiteral("TBtnFiltrosGuardados"));
    // Saved filters are applied through the query button, so DBQbe1 is created before this one.
    TBtnFiltrosGuardados->setQbe(DBQbe1);
    qbeRow->addWidget(DBQbe1);
    qbeRow->addWidget(TBtnFiltrosGuardados);
    qbeRow->addWidget(TBtnFiltro);
    TBtnExportar = toolButton(PnlMenu, QStringLiteral("TBtnExportar"), QStringLiteral("Exportar"),
                              QStringLiteral("Exportar la grilla a un libro de Excel (.xlsx) o a un archivo CSV"));
    TBtnVista = toolButton(PnlMenu, QStringLiteral("TBtnVista"), QStringLiteral("Formulario"),
                           QStringLiteral("Cambiar entre la grilla y el formulario"));
    NotasZorvik = new ZNotas(PnlMenu, QStringLiteral("NotasZorvik"));
    for (QWidget* w :
         {static_cast<QWidget*>(spbReporte), static_cast<QWidget*>(spbPreview), static_cast<QWidget*>(PnlFiltQbe),
          static_cast<QWidget*>(TBtnExportar), static_cast<QWidget*>(TBtnVista), static_cast<QWidget*>(NotasZorvik)})
        row2->addWidget(w);
    row2->addStretch(1);
    menuRows->addLayout(row2);
    top->addWidget(PnlMenu, 1);
    PnlZorvik = panel(GridPanel1, QStringLiteral("PnlZorvik"), QFrame::StyledPanel);
    // The panel may shrink to 100 and grow to 182, which holds the 176 pixels of the mark plus the
    // layout's margins of 2 on each side. The selector's growth in llenarEmpresas counts on this
    // range.
    PnlZorvik->setMinimumWidth(kLogoMinWidth);
    PnlZorvik->setMaximumWidth(kLogoWidth);
    ImgZorvik = new QLabel(PnlZorvik);
    ImgZorvik->setObjectName(QStringLiteral("ImgZorvik"));
    ImgZorvik->setPixmap(logo(QSize(176, 55)));
    ImgZorvik->setAlignment(Qt::AlignCenter);
    ImgZorvik->setMinimumWidth(1); // the mark is cut at its sides, not the company's name
    auto* logoBox = new QHBoxLayout(PnlZorvik);
    logoBox->setContentsMargins(2, 2, 2, 2);
    logoBox->addWidget(ImgZorvik);
    top->addWidget(PnlZorvik);
    root->addWidget(GridPanel1);

    // Main panel: grid or edit panel, then audit and status.
    PnlFrmPrncpal = panel(this, QStringLiteral("PnlFrmPrncpal"));
    auto* mainLayout = new QVBoxLayout(PnlFrmPrncpal);
    mainLayout->setContentsMargins(1, 1, 1, 1);
    Panel2 = panel(PnlFrmPrncpal, QStringLiteral("Panel2"), QFrame::StyledPanel);
    mainLayout->addWidget(Panel2);
    auto* inner = new QVBoxLayout(Panel2);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(2);
    PnlGrdFrm = new QStackedWidget(Panel2);
    PnlGrdFrm->setObjectName(QStringLiteral("PnlGrdFrm"));
    DBGFrm = new ZorvikDBGrid(PnlGrdFrm, QStringLiteral("DBGFrm"));
    DBGFrm->setDataSource(dtsFrm);
    ScBFrm = new QScrollArea(PnlGrdFrm);
    ScBFrm->setObjectName(QStringLiteral("ScBFrm"));
    ScBFrm->setFrameShape(QFrame::NoFrame);
    // Created without a parent because ScBFrm->setWidget takes ownership of it.
    ScBFrmContenido = new QWidget;
    ScBFrmContenido->setObjectName(QStringLiteral("ScBFrmContenido"));
    // The screens place their controls at fixed positions up to about here;
    // the panel scrolls only when the form is made smaller than that.
    ScBFrmContenido->resize(690, 309);
    ScBFrm->setWidget(ScBFrmContenido);
    // Keeps the content at its own size whatever the size of the window; a resizable content would
    // be fitted to the viewport.
    ScBFrm->setWidgetResizable(false);
    PnlGrdFrm->addWidget(ScBFrm);
    PnlGrdFrm->addWidget(DBGFrm);
    inner->addWidget(PnlGrdFrm, 1);

    pnlAuditor = panel(Panel2, QStringLiteral("pnlAuditor"), QFrame::StyledPanel);
    pnlAuditor->setFixedHeight(34);
    auto* audit = new QHBoxLayout(pnlAuditor);
    audit->setContentsMargins(6, 2, 6, 2);
    audit->addWidget(label(pnlAuditor, QStringLiteral("Usuario:")));
    DBEUsuario = new DBEdit(pnlAuditor, QStringLiteral("DBEUsuario"));
    DBEUsuario->setDataSource(dtsFrm);
    DBEUsuario->setDataField(QStringLiteral("ACT_USUA"));
    DBEUsuario->setReadOnly(true);
    DBEUsuario->setMaxLength(0x7fffffff); // no limit of its own
    DBEUsuario->setFixedWidth(110);
    audit->addWidget(DBEUsuario);
    audit->addSpacing(12);
    audit->addWidget(label(pnlAuditor, QStringLiteral("Fecha:")));
    // This label and lblOperacion_ are not bound to a field: actualizarAuditoria fills them,
    // because both show a formatted value instead of the plain one.
    lblFecha_ = label(pnlAuditor, QString());
    lblFecha_->setObjectName(QStringLiteral("LblAuditFecha"));
    lblFecha_->setMinimumWidth(130);
    audit->addWidget(lblFecha_);
    audit->addSpacing(12);
    audit->addWidget(label(pnlAuditor, QStringLiteral("Operación:")));
    lblOperacion_ = label(pnlAuditor, QString());
    lblOperacion_->setObjectName(QStringLiteral("LblAuditOperacion"));
    audit->addWidget(lblOperacion_);
    audit->addStretch(1);
    inner->addWidget(pnlAuditor);

    PnlStatus = panel(Panel2, QStringLiteral("PnlStatus"), QFrame::StyledPanel);
    PnlStatus->setFixedHeight(20);
    auto* status = new QHBoxLayout(PnlStatus);
    status->setContentsMargins(6, 0, 6, 0);
    lblRegistro_ = label(PnlStatus, QString());
    lblRegistro_->setObjectName(QStringLiteral("LblStatusRegistro"));
    lblEstado_ = label(PnlStatus, QString());
    lblEstado_->setObjectName(QStringLiteral("LblStatusEstado"));
    lblFiltro_ = label(PnlStatus, QString());
    lblFiltro_->setObjectName(QStringLiteral("LblStatusFiltro"));
    status->addWidget(lblRegistro_);
    status->addStretch(1);
    status->addWidget(lblFiltro_);
    status->addSpacing(12);
    status->addWidget(lblEstado_);
    inner->addWidget(PnlStatus);
    root->addWidget(PnlFrmPrncpal, 1);

    ZDtstLgFrm = new ZDatasetLog(this, QStringLiteral("ZDtstLgFrm"));

    // Builds one handler per command. The inner lambda copies `this` and `sender`, as it runs long
    // after this method has returned, and the sender tells the receiver of reporteSolicitado which
    // command was used.
    auto report = [this](QObject* sender) {
        return [this, sender] { Application::guarded([&] { emit reporteSolicitado(sender); }); };
    };
    connect(spbReporte, &QToolButton::clicked, this, report(spbReporte));
    connect(spbPreview, &QToolButton::clicked, this, report(spbPreview));
    connect(Imprimir3, &QAction::triggered, this, report(Imprimir3));
    connect(PrepararPgina1, &QAction::triggered, this, report(PrepararPgina1));
    connect(Imprimir1, &QAction::triggered, this, report(Imprimir1));
    connect(TBtnVista, &QToolButton::clicked, this,
            [this] { Application::guarded([this] { mostrarGrilla(!grillaVisible()); }); });
    connect(TBtnExportar, &QToolButton::clicked, this, [this] { Application::guarded([this] { exportarGrilla(); }); });
    // Removing the filter means opening the selected company again; the empresaAbierta handlers
    // below then reset the filter's name and total.
    connect(TBtnFiltro, &QToolButton::clicked, this,
            [this] { Application::guarded([this] { cmbEmpresaChange(TBtnFiltro); }); });
    // Fires for changes made by the user and by code alike, so llenarEmpresas and mostrarEmpresa
    // block the combo's signals while they set it.
    connect(cmbEmpresa, &QComboBox::currentIndexChanged, this, &TfrmFormaMaestro::onEmpresaElegida);
    // A name longer than even the widest box still reads whole in its tip.
    connect(cmbEmpresa, &QComboBox::currentTextChanged, cmbEmpresa, &QWidget::setToolTip);
    // Two handlers listen to empresaAbierta and run in the order they are connected: selector
    // first, then filter and status. With a guarded call of its own, a failure in one does not
    // keep the other from running.
    connect(Sesion, &TSesion::empresaAbierta, this,
            [this](int empresa) { Application::guarded([&] { mostrarEmpresa(empresa); }); });
    // Opening a company shows all its records: no filter any more.
    connect(Sesion, &TSesion::empresaAbierta, this, [this] {
        Application::guarded([this] {
            TBtnFiltrosGuardados->sinFiltro();
            // -1 stands for a total that is not known, and actualizarEstado then leaves out the "x
            // de y registros" part.
            totalEmpresa_ = -1;
            actualizarEstado();
        });
    });
    // Each handler answers its own failure: the one who emitted the signal
    // (a filter being applied, a company being opened) finishes its steps.
    connect(DBQbe1, &ZSDBQbe::criteriaApplied, this,
            [this] { Application::guarded([this] { actualizarFiltro(true); }); });
    // Here only the active filter's name has changed, so the total stays and the company's records
    // are not read a second time.
    connect(TBtnFiltrosGuardados, &ZFiltrosGuardados::activoCambiado, this,
            [this] { Application::guarded([this] { actualizarFiltro(false); }); });
    // Shared by both signals below: a move to another record and a change of state each affect the
    // position shown as well as the audit fields.
    const auto mostrarRegistro = [this] {
        Application::guarded([this] {
            actualizarEstado();
            actualizarAuditoria();
        });
    };
    connect(dtsFrm, &DataSource::stateChanged, this, mostrarRegistro);
    connect(dtsFrm, &DataSource::dataChanged, this, mostrarRegistro);
    // While the records arrive the status counts them; what waits for all
    // of them shows the same count, with "Cancelar".
    esperaLectura_ = new ReadWaitDialog(this);
    connect(dtsFrm, &DataSource::readProgress, this, [this] { Application::guarded([this] { actualizarEstado(); }); });
    connect(dtsFrm, &DataSource::stateChanged, this, [this] {
        // The dataset is bound after this constructor has connected the signal, so it is picked up
        // on the first state change. conEspera_ remembers the one being watched, or each further
        // change would call watch on it again.
        if (DataSet* ds = dtsFrm->dataSet(); ds && ds != conEspera_) {
            esperaLectura_->watch(*ds);
            conEspera_ = ds;
        }
    });
    // Leads from the row double-clicked to the edit panel; the grid has already made that row
    // current and runs this inside its own guarded call.
    DBGFrm->OnDblClick = [this] { mostrarGrilla(false); };
    construirTeclado();
    // Needed because the stack opens on the first page added, which is ScBFrm.
    mostrarGrilla(true);
    actualizarEstado();
}

// Fills the Registro menu and gives the form its shortcuts. The navigator's own actions are put in
// the menu instead of copies, so button, menu entry and key share one enabled state.
void TfrmFormaMaestro::construirTeclado()
{
    MRegistro = MMnFrm->addMenu(QStringLiteral("&Registro"));
    MRegistro->setObjectName(QStringLiteral("MRegistro"));
    using B = ZNavegador::Button;
    for (B b : {B::Insert, B::Edit, B::Post, B::Cancel, B::Delete})
        MRegistro->addAction(ZNvgdrFrm->action(b));
    MRegistro->addSeparator();
    actFiltro = new QAction(this);
    actFiltro->setObjectName(QStringLiteral("actFiltro"));
    actFiltro->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    zorvik::setMenuText(*actFiltro, QStringLiteral("&Filtrar..."));
    // Goes through click() so that the key does what the mouse does; a disabled button ignores it.
    connect(actFiltro, &QAction::triggered, DBQbe1, &QToolButton::click);
    DBQbe1->setToolTip(
        zorvik::hintWithKeys(DBQbe1->toolTip().isEmpty() ? QStringLiteral("Filtrar por ejemplo") : DBQbe1->toolTip(),
                             actFiltro->shortcuts()));
    actBuscar = new QAction(this);
    actBuscar->setObjectName(QStringLiteral("actBuscar"));
    // Both keys belong to the one action; eventFilter compares against the whole list, and the
    // tips of the lookup buttons show them.
    actBuscar->setShortcuts({QKeySequence(Qt::Key_F4), QKeySequence(Qt::ALT | Qt::Key_Down)});
    zorvik::setMenuText(*actBuscar, QStringLiteral("&Buscar código..."));
    actBuscar->setEnabled(false); // only on a code edit with a lookup
    connect(actBuscar, &QAction::triggered, this, [this] { Application::guarded([this] { buscarCodigo(); }); });
    MRegistro->addAction(actFiltro);
    MRegistro->addAction(actBuscar);
    MRegistro->addSeparator();
    for (B b : {B::First, B::Last})
        MRegistro->addAction(ZNvgdrFrm->action(b));
    for (QAction* a : MRegistro->actions()) {
        // Limits the keys to the time the focus is inside this form, so two open screens do not
        // compete for the same shortcut. The context refers to the widget that holds the action,
        // which is why addAction on the form is needed besides the menu.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    // The signal covers the whole application: `now` may be null or a widget of another window.
    // Neither is in busquedas_, so the action goes off.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { actBuscar->setEnabled(busquedas_.contains(now)); });
}

// Ties a code edit to the button that opens its lookup; registering an edit again replaces its
// button. It uses actBuscar for the tip, so it can be called only once the constructor has built
// the keyboard part.
void TfrmFormaMaestro::registrarBusqueda(QWidget* edit, QAbstractButton* boton)
{
    busquedas_.insert(edit, boton);
    boton->setToolTip(zorvik::hintWithKeys(boton->toolTip().isEmpty() ? QStringLiteral("Buscar") : boton->toolTip(),
                                           actBuscar->shortcuts()));
}

void TfrmFormaMaestro::buscarCodigo()
{
    // A focused widget that was not registered gives a null button, and the call ends without
    // effect.
    const QPointer<QAbstractButton> boton = busquedas_.value(QApplication::focusWidget());
    // click() by itself refuses only a disabled button; the visibility test keeps the key from
    // running a lookup whose button the screen has hidden.
    if (boton && boton->isEnabled() && boton->isVisible())
        boton->click();
}

// Covers the widgets below `root` that exist at the time of the call, not `root` itself nor
// controls added afterwards. Calling it twice does no harm, since Qt keeps one installation of the
// same filter per object.
void TfrmFormaMaestro::capturarTeclas(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Qt sends ShortcutOverride to the focused widget before it runs a shortcut, and a widget that
// accepts it gets the key as plain input. Returning true here keeps the event from reaching that
// widget, so the menu's shortcut wins.
bool TfrmFormaMaestro::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // Only enabled actions take their key. With actBuscar disabled, Alt+Down goes on to the
        // widget, and a combo box still drops its list.
        for (const QAction* a : MRegistro->actions())
            if (a->isEnabled() && a->shortcuts().contains(pressed))
                return true; // left unaccepted: the shortcut runs
    }
    return QWidget::eventFilter(watched, event);
}

QString TfrmFormaMaestro::descripcionRegistro() const
{
    return {};
}

void TfrmFormaMaestro::mostrarGrilla(bool grilla)
{
    PnlGrdFrm->setCurrentWidget(grilla ? static_cast<QWidget*>(DBGFrm) : static_cast<QWidget*>(ScBFrm));
    // The button names the view it leads to, not the one on display.
    TBtnVista->setText(grilla ? QStringLiteral("Formulario") : QStringLiteral("Grilla"));
}

bool TfrmFormaMaestro::grillaVisible() const
{
    return PnlGrdFrm->currentWidget() == DBGFrm;
}

// Second stage of the creation, for when the screen has added its controls and bound its dataset
// to dtsFrm. Forma and Campo are filled only if empty, so values the screen has set remain. When
// the session cannot start, the selector stays empty and no company is opened.
void TfrmFormaMaestro::FormCreate(QObject* sender)
{
    (void)sender;
    if (TBtnFiltrosGuardados->Forma.isEmpty())
        TBtnFiltrosGuardados->Forma = objectName();
    // The frame's notes belong to the whole record: its key fields name it.
    if (DataSet* ds = dtsFrm->dataSet()) {
        NotasZorvik->setDataSet(ds);
        if (NotasZorvik->Campo.isEmpty()) {
            QStringList keys;
            for (const Field* f : ds->fields())
                if (f->isKey())
                    keys << f->fieldName();
            // Two key fields A and B give "A;B", the form in which ZNotas takes a key of several
            // values.
            NotasZorvik->Campo = keys.join(QLatin1Char(';'));
        }
    }
    // Done before the session starts, so the shortcuts also work on a screen left without data.
    capturarTeclas(this);
    try {
        Sesion->iniciar();
    } catch (const std::exception& e) {
        // The user sees why; the screen stays without data.
        Application::instance().handleException(e);
        return;
    }
    llenarEmpresas();
}

// Fills the selector, chooses the first company and opens its records, in that order, because
// cmbEmpresaChange reads the company from the selected item.
void TfrmFormaMaestro::llenarEmpresas()
{
    const QList<TSesion::Empresa>& empresas = Sesion->leerEmpresas();
    {
        // An empty combo selects the first item added to it, which would open that company in the
        // middle of the filling. The blocker lives only in this inner scope, so signals are on
        // again before the first company is opened.
        const QSignalBlocker block(cmbEmpresa);
        llenandoEmpresas_ = true;
        cmbEmpresa->clear();
        // The company's code goes along as item data: mostrarEmpresa finds the item by it and
        // cmbEmpresaChange reads it back, so neither has to parse the text.
        for (const TSesion::Empresa& e : empresas)
            cmbEmpresa->addItem(QStringLiteral("%1 - %2").arg(e.codigo).arg(e.nombre), e.codigo);
        llenandoEmpresas_ = false;
    }
    // As wide as the longest name, with the room the suite's mark can yield:
    // the screen never gets wider than the host made it.
    cmbEmpresa->setMinimumWidth(
        std::clamp(cmbEmpresa->sizeHint().width(), kEmpresaMinWidth, kEmpresaMinWidth + kLogoWidth - kLogoMinWidth));
    const std::optional<int> inicial = Sesion->empresaInicial();
    // Without an initial company nothing is opened, and the user is told why the screen has no
    // records.
    if (!inicial) {
        Application::instance().showMessage(
            MessageKind::Information,
            QStringLiteral("El usuario %1 no tiene empresas asignadas.").arg(Ugnnorma::gStCodiUsua));
        return;
    }
    if (const QString aviso = Sesion->avisoEmpresaPedida(); !aviso.isEmpty())
        avisarCuandoSeMuestre(aviso);
    // Selecting happens with signals blocked, so it opens nothing by itself; the call after it
    // opens the records, once.
    mostrarEmpresa(*inicial);
    cmbEmpresaChange(cmbEmpresa);
}

void TfrmFormaMaestro::avisarCuandoSeMuestre(const QString& aviso)
{
    // The creation runs inside the host's load, before the host shows the
    // screen: the box waits for the event loop, over the records opened.
    QTimer::singleShot(0, this, [aviso] { Application::instance().showMessage(MessageKind::Information, aviso); });
}

// Moves the selector without opening anything. A company missing from the list makes findData
// return -1, which leaves no item selected, and cmbEmpresaChange then returns false at once.
void TfrmFormaMaestro::mostrarEmpresa(int empresa)
{
    const QSignalBlocker block(cmbEmpresa);
    cmbEmpresa->setCurrentIndex(cmbEmpresa->findData(empresa));
}

void TfrmFormaMaestro::onEmpresaElegida(int index)
{
    // The index is -1 when the selection has been cleared, and there is no company to open.
    if (index < 0 || llenandoEmpresas_)
        return;
    Application::guarded([this] { cmbEmpresaChange(cmbEmpresa); });
}

// Opens the selected company through Sesion, which also receives the current dataset and whether
// its record has changes. Returns true once the company is open; otherwise the selector goes back
// to the company Sesion still has. Errors are thrown on, so a caller from a signal wraps the call
// in guarded.
bool TfrmFormaMaestro::cmbEmpresaChange(QObject* sender)
{
    (void)sender;
    if (cmbEmpresa->currentIndex() < 0)
        return false;
    try {
        if (Sesion->abrirEmpresa(cmbEmpresa->currentData().toInt(), registros(), registroConCambios()))
            return true;
    } catch (...) {
        // A refused post keeps the record for a retry and the selector on
        // the company it belongs to.
        mostrarEmpresa(Sesion->empresa());
        throw;
    }
    mostrarEmpresa(Sesion->empresa());
    return false;
}

// The navigator decides what counts as a change; closing, unloading and changing company pass this
// answer on together with the dataset.
bool TfrmFormaMaestro::registroConCambios() const
{
    return ZNvgdrFrm->hasChanges();
}

void TfrmFormaMaestro::closeEvent(QCloseEvent* event)
{
    // Starts as false so that an error caught by guarded counts as not finished and the window
    // stays open. Without a client dataset there is nothing to settle and it closes at once.
    bool terminado = false;
    Application::guarded([&] {
        ClientDataSet* ds = registros();
        terminado = !ds || RegistroEnEdicion::terminar(*ds, registroConCambios(), true,
                                                       QStringLiteral("La pantalla sigue abierta con el registro "
                                                                      "en edición sin guardar."));
    });
    if (terminado)
        QWidget::closeEvent(event);
    else
        event->ignore(); // the user stays with the record (a refused post was shown)
}

// Last chance for a record in edit when the module is unloaded, where closing can no longer be
// refused. It tries to save, tells the user if that fails, and then cancels whatever is still
// being edited.
void TfrmFormaMaestro::terminarEdicionAlDescargar() noexcept
{
    ClientDataSet* ds = registros();
    if (!ds || !ds->isEditing())
        return;
    try {
        RegistroEnEdicion::terminar(*ds, registroConCambios(), false,
                                    QStringLiteral("El registro en edición se guarda antes de descargar el módulo."));
    } catch (const std::exception& e) {
        Application::guarded([&] {
            Application::instance().showMessage(
                MessageKind::Error,
                QStringLiteral("El registro no se pudo guardar: %1 El módulo se está descargando y no puede esperar, "
                               "así que los cambios se pierden; escríbalos de nuevo al abrir la pantalla.")
                    .arg(messageOf(e)));
        });
    }
    // After a successful save the dataset is no longer editing and this does nothing; after a
    // failed one it drops the pending edit.
    Application::guarded([ds] {
        if (ds->isEditing())
            ds->cancel();
    });
}

// Sizes come from the caller and are raised to at least 1: (0, 300) gives a form of 1 by 300.
void TfrmFormaMaestro::CambiarTamano(int a, int b)
{
    resize(std::max(a, 1), std::max(b, 1));
}

void TfrmFormaMaestro::CambiarAltura(int h)
{
    resize(width(), std::max(h, 1));
}

// Refreshes the filter part of the status. With `recontar` the old total is dropped first and read
// again only for a dataset with SMainTable and criteria in force; in other cases it stays at -1
// and is not shown.
void TfrmFormaMaestro::actualizarFiltro(bool recontar)
{
    if (recontar) {
        totalEmpresa_ = -1;
        const ClientDataSet* ds = registros();
        if (ds && !ds->SMainTable.isEmpty() && !DBQbe1->criteria().isEmpty()) {
            // The company's records as the company selector opens them.
            ClientDataSet todos(nullptr, QStringLiteral("CdsTotalEmpresa"));
            // A second dataset on the same server and provider reads the company without the
            // criteria, so the one on screen keeps its records and position. It lives only until
            // the end of this block.
            todos.setRemoteServer(ds->remoteServer());
            todos.setProviderName(ds->providerName());
            todos.params().add(QStringLiteral("COD_EMPR"), FieldType::SmallInt).setValue(Sesion->empresa());
            // Only the status line needs the count: a read that fails is
            // told, and the filter applied stays with its status.
            Application::guarded([&] {
                todos.open();
                // Assigned only when the read has succeeded; after a failure the total is still
                // the -1 set above.
                totalEmpresa_ = todos.recordCount();
            });
        }
    }
    actualizarEstado();
}

// Rewrites the three status labels from the current state, so it can be called at any time and in
// any order with the other handlers. It also serves before a dataset is bound.
void TfrmFormaMaestro::actualizarEstado()
{
    DataSet* ds = dtsFrm->dataSet();
    const int state = dtsFrm->state();
    lblEstado_->setText(estadoTexto(state));
    QStringList filtro;
    if (!TBtnFiltrosGuardados->activo().isEmpty())
        filtro << QStringLiteral("Filtro: ") + TBtnFiltrosGuardados->activo();
    // With 12 records read and a total of 340 this adds "12 de 340 registros" after the name of
    // the saved filter, if there is one.
    if (ds && ds->isActive() && totalEmpresa_ >= 0)
        filtro << QStringLiteral("%1 de %2 registros").arg(ds->recordsRead()).arg(totalEmpresa_);
    lblFiltro_->setText(filtro.join(QStringLiteral(" · ")));
    // Comes after the filter and state labels are set, so those stay correct for a closed dataset
    // too.
    if (!ds || !ds->isActive()) {
        lblRegistro_->setText(QStringLiteral("Sin registros"));
        return;
    }
    // The count is of the records read: while they arrive it is not the end.
    if (ds->isReading())
        lblRegistro_->setText(ReadWaitDialog::text(ds->recordsRead()));
    else if (ds->state() == DataSetState::Insert)
        lblRegistro_->setText(QStringLiteral("Registro nuevo de %1").arg(ds->recordsRead()));
    else
        lblRegistro_->setText(QStringLiteral("Registro %1 de %2").arg(ds->recNo()).arg(ds->recordsRead()));
}

// Reads the audit fields of the current record. A dataset without ACT_HORA or ACT_ESTA, or none at
// all, leaves the label empty instead of failing, so screens over tables without them can use the
// frame.
void TfrmFormaMaestro::actualizarAuditoria()
{
    DataSet* ds = dtsFrm->dataSet();
    Field* hora = ds ? ds->findField(QStringLiteral("ACT_HORA")) : nullptr;
    Field* esta = ds ? ds->findField(QStringLiteral("ACT_ESTA")) : nullptr;
    lblFecha_->setText(hora && !hora->isNull() ? hora->asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                               : QString());
    // The codes A and M are spelled out; another value is shown as it is.
    const QString op = esta ? esta->displayText() : QString();
    lblOperacion_->setText(op == QLatin1String("A")   ? QStringLiteral("A - Adición")
                           : op == QLatin1String("M") ? QStringLiteral("M - Modificación")
                                                      : op);
}

// Exports the grid to the file the user picks, as a workbook or as CSV. The remaining records are
// read before the dialog opens, and leaving the dialog without accepting writes nothing.
void TfrmFormaMaestro::exportarGrilla()
{
    if (const DataSet* ds = dtsFrm->dataSet())
        ds->readToEnd(); // the file holds every record
    const QString xlsx = QStringLiteral("Libros de Excel (*.xlsx)");
    const QString csv = QStringLiteral("Archivos CSV (*.csv)");
    // Compares with the very text given to the dialog as filter; whatever is not the workbook
    // filter counts as CSV.
    const auto suffixOf = [&](const QString& filter) {
        return filter == xlsx ? QStringLiteral("xlsx") : QStringLiteral("csv");
    };
    QFileDialog dialog(this, QStringLiteral("Exportar grilla"), QString(), xlsx + QStringLiteral(";;") + csv);
    dialog.setObjectName(QStringLiteral("DlgExportarGrilla"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // "Grilla" keeps it apart from the listing's file of the same day.
    const QString proposed = exportFileName((nombreExportacion_.isEmpty() ? windowTitle() : nombreExportacion_) +
                                                QStringLiteral(" - Grilla"),
                                            Application::instance().tag(), QDate::currentDate());
    dialog.selectFile(proposed + QStringLiteral(".xlsx"));
    // The proposed name follows the format chosen; a name the user typed stays.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const QStringList typed = dialog.selectedFiles();
        // With "X - Grilla.xlsx" still in place, choosing the CSV filter turns it into "X -
        // Grilla.csv"; a typed "ventas.xlsx" has another base name and is not touched.
        if (typed.size() == 1 && QFileInfo(typed.front()).completeBaseName() == proposed)
            dialog.selectFile(proposed + QLatin1Char('.') + suffixOf(filter));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().front();
    // The name's suffix decides the format; a name without one takes the chosen filter's.
    QString suffix = QFileInfo(path).suffix().toLower();
    // "ventas" with the CSV filter becomes "ventas.csv". "ventas.XLSX" keeps its name, and the
    // lower-cased suffix still matches the workbook format below.
    if (suffix.isEmpty()) {
        suffix = suffixOf(dialog.selectedNameFilter());
        path += QLatin1Char('.') + suffix;
    }
    // Any suffix other than xlsx, "txt" for example, gets CSV content under the name the user
    // gave. Only the workbook takes the window title and the screen's export columns.
    if (suffix == QLatin1String("xlsx"))
        writeXlsx(*DBGFrm, path, windowTitle(), columnasExportacion_);
    else
        DBGFrm->exportCsv(path);
}
