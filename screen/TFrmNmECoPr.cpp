/*
 * Builds the maintenance screen for the parameter records and keeps its controls in step with the
 * state of the data set. The constructor lays out panel and grid by code, hands the data module
 * this screen, and calls FormCreate(), which attaches the data set once everything that reacts to
 * it exists. From then on each state change runs dtsFrmStateChange(), which locks or opens the key
 * fields on the panel and in the grid together. The data module in turn uses the caption, lookup
 * and branch methods at the end to fit the related field to its kind. Grid columns are addressed
 * by position, so their order matters beyond looks.
 */
#include "screen/TFrmNmECoPr.h"

#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/DataSet.h"
#include "components/DataSource.h"
#include "components/Field.h"
#include "controls/DBEdit.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBRadioGroup.h"
#include "controls/GridColumn.h"
#include "controls/Look.h"
#include "controls/ZInfoAyuda.h"
#include "controls/ZNavegador.h"
#include "controls/ZNotas.h"
#include "controls/ZPField.h"
#include "controls/ZSDBQbe.h"
#include "controls/ZorvikDBGrid.h"
#include "data/DNmECoPr.h"
#include "data/DNmECoPrReporte.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>

using namespace zorvik;

namespace {

const QString kTitulo = QStringLiteral("Parámetros por Campo Relacionado SIIF2");

// The width follows the text and the height is fixed at 14, so the label ends where its words end.
QLabel* caption(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(left, top);
    l->resize(l->sizeHint().width(), 14);
    return l;
}

// Positions are pixels within the parent, and the height of 22 is common to every edit so that the
// boxes of a row line up.
DBEdit* edit(QWidget* parent, DataSource* source, const QString& name, const QString& field, int left, int top,
             int width, bool readOnly = false)
{
    auto* e = new DBEdit(parent, name);
    e->setDataSource(source);
    e->setDataField(field);
    e->setGeometry(left, top, width, 22);
    e->setReadOnly(readOnly);
    return e;
}

ZPField* lookupButton(QWidget* parent, const QString& name, int left, int top)
{
    auto* b = new ZPField(parent, name);
    b->setGeometry(left, top, 24, 24);
    return b;
}

// The record's field takes the value of the list's key column, while shown names what the
// drop-down displays, several columns being parted by semicolons. The list may be wider than the
// box itself.
DBLookupComboBox* combo(QWidget* parent, DataSource* source, const QString& name, const QString& field,
                        DataSource* list, const QString& key, const QString& shown, int left, int top, int width,
                        int listWidth)
{
    auto* c = new DBLookupComboBox(parent, name);
    c->setDataSource(source);
    c->setDataField(field);
    c->setListSource(list);
    c->setKeyField(key);
    c->setListField(shown);
    c->setDropDownWidth(listWidth);
    c->setGeometry(left, top, width, 22);
    return c;
}

} // namespace

TFrmNmECoPr::TFrmNmECoPr(TDtmNmECoPr& dataModule, ServerFactory servidor, QWidget* parent)
    : TfrmFormaMaestro(QStringLiteral("FrmNmECoPr"), std::move(servidor), parent),
      DtmNmECoPr(dataModule)
{
    setWindowTitle(QStringLiteral("GESTIÓN ADMÓN. DE REC. HUMANOS - Nómina - Parámetros por Campo Relacionado SIIF2"));
    // The menu bar's height is added so that 455 pixels remain below it for the contents.
    resize(719, 455 + MMnFrm->sizeHint().height());
    DCOMCnction->setProperty("ServerName", QStringLiteral("ZNmECoPR.NmECoPRDmr"));

    // What the form file binds: the data module works in this screen's
    // session (its connection, its company list, its company changes).
    DtmNmECoPr.setSesion(Sesion);

    NotasZorvik->TituloForma = kTitulo;
    NotasZorvik->Forma = QStringLiteral("FrmNmECoPr");
    setNombreExportacion(TDtmNmECoPrReporte::kNombreArchivos);
    ZNvgdrFrm->setHints({});

    // The panel comes first because later steps use its controls, and the data module gets this
    // screen only after that, since the methods it can call here touch labels, edits, buttons and
    // grid columns.
    construirPanel();
    construirGrilla();
    construirImportacion();
    construirHistorial();
    conectarBusquedas();
    DtmNmECoPr.setScreenControls(this);

    // Connected before FormCreate() attaches the data set, so the state changes that follow from
    // it are already heard.
    connect(dtsFrm, &DataSource::stateChanged, this, [this] {
        Application::guarded([this] {
            dtsFrmStateChange();
            enfocarAlInsertar(); // once the rule has opened the header type
        });
    });
    connect(this, &TfrmFormaMaestro::reporteSolicitado, this, &TFrmNmECoPr::BtnReporteClick);

    // Comes last: it attaches the data set, and from then on the state rule works on all the
    // controls made above.
    FormCreate(this);
}

TFrmNmECoPr::~TFrmNmECoPr()
{
    // Qt would drop this connection only in QObject's destructor, when this class's members are
    // already gone; a state change during the teardown would then run the rule on them.
    disconnect(dtsFrm, nullptr, this, nullptr);
    // The data module is held by reference and lives on after the screen, so it must not keep a
    // pointer to it.
    DtmNmECoPr.setScreenControls(nullptr);
}

void TFrmNmECoPr::construirPanel()
{
    QWidget* p = ScBFrmContenido;
    DataSource* s = dtsFrm;

    // The two lists go by position: "Empresa" stores E and "Seccional" stores S.
    DBRdgTipEcpr = new DBRadioGroup(p, QStringLiteral("DBRdgTipEcpr"));
    DBRdgTipEcpr->setTitle(QStringLiteral(" Tipo Seccional "));
    DBRdgTipEcpr->setItems({QStringLiteral("Empresa"), QStringLiteral("Seccional")},
                           {QStringLiteral("E"), QStringLiteral("S")});
    DBRdgTipEcpr->setColumns(2);
    DBRdgTipEcpr->setDataSource(s);
    DBRdgTipEcpr->setDataField(QStringLiteral("TIP_ECPR"));
    DBRdgTipEcpr->setGeometry(16, 16, 153, 41);
    // The margins can be tightened only if the group really uses a grid layout; with another
    // layout this step is skipped.
    if (auto* grid = qobject_cast<QGridLayout*>(DBRdgTipEcpr->layout())) {
        // Two captions side by side in 153 pixels: little room to spare.
        grid->setContentsMargins(3, 2, 1, 2);
        grid->setHorizontalSpacing(2);
    }
    QFont small = DBRdgTipEcpr->font();
    small.setPointSizeF(7.5);
    // The font is set on each of the two buttons, so the group's own title keeps its size.
    for (int i = 0; i < 2; ++i)
        DBRdgTipEcpr->button(i)->setFont(small);
    // Starts disabled; setKeyControlsLocked() enables it when the state of the data set allows the
    // key to be typed.
    DBRdgTipEcpr->setEnabled(false);
    DBRdgTipEcpr->OnChange = [this] { DBRdgTipEcprChange(); };

    LblCodSecc = caption(p, QStringLiteral("LblCodSecc"), QStringLiteral("Seccional"), 184, 16);
    DBEdtCodSecc = edit(p, s, QStringLiteral("DBEdtCodSecc"), QStringLiteral("COD_SECC"), 184, 32, 89);
    ZNotas1 = new ZNotas(p, QStringLiteral("ZNotas1"));
    ZNotas1->setGeometry(272, 32, 22, 22);
    ZNotas1->setDataSet(DtmNmECoPr.QryNmECoPr);
    ZNotas1->TituloForma = kTitulo;
    ZNotas1->Forma = QStringLiteral("FrmNmECoPr");
    ZNotas1->Campo = QStringLiteral("COD_SECC");
    // The name beside a code is a read-only box on a field of its own, so it follows the record
    // without being typed.
    DBEDtfNmbSecc = edit(p, s, QStringLiteral("DBEDtfNmbSecc"), QStringLiteral("DtfNmbSecc"), 304, 32, 337, true);
    ZPFieldCodSecc = lookupButton(p, QStringLiteral("ZPFieldCodSecc"), 642, 31);

    LblCodCont = caption(p, QStringLiteral("LblCodCont"), QStringLiteral("Contabilización"), 16, 64);
    // The code box ends at 16 + 64 = 80 and the name box begins at 79, so their borders overlap by
    // a pixel and the pair reads as one. The other rows are placed the same way.
    DBECodCont = edit(p, s, QStringLiteral("DBECodCont"), QStringLiteral("COD_CONT"), 16, 80, 64);
    DBEDtfNmbContab = edit(p, s, QStringLiteral("DBEDtfNmbContab"), QStringLiteral("DtfNmbContab"), 79, 80, 244, true);
    ZPFCodCont = lookupButton(p, QStringLiteral("ZPFCodCont"), 324, 79);

    LblCamRela = caption(p, QStringLiteral("LblCamRela"), QStringLiteral("Campo Relacionado"), 16, 103);
    DBECamRela = edit(p, s, QStringLiteral("DBECamRela"), QStringLiteral("COD_CCOS"), 16, 119, 65);
    DBEDtfNmbCamRela =
        edit(p, s, QStringLiteral("DBEDtfNmbCamRela"), QStringLiteral("DtfNmbCamRela"), 80, 119, 561, true);
    ZPFCamRela = lookupButton(p, QStringLiteral("ZPFCamRela"), 642, 118);

    LblCodEnti = caption(p, QStringLiteral("LblCodEnti"), QStringLiteral("Entidad"), 16, 145);
    DBEdtCodEnti = edit(p, s, QStringLiteral("DBEdtCodEnti"), QStringLiteral("COD_ENTI"), 16, 161, 65);
    // Code, tax number and name stand as one strip: 16 to 81, 80 to 161 and 160 to 361, followed
    // by the button at 362.
    DBEdit1 = edit(p, s, QStringLiteral("DBEdit1"), QStringLiteral("NIT_ENTI"), 80, 161, 81, true);
    DBEdit5 = edit(p, s, QStringLiteral("DBEdit5"), QStringLiteral("DtfNmbEnti"), 160, 161, 201, true);
    ZPFieldCodEnti = lookupButton(p, QStringLiteral("ZPFieldCodEnti"), 362, 160);
    Label1 = caption(p, QStringLiteral("Label1"), QStringLiteral("Cuenta"), 400, 145);
    DBEdit6 = edit(p, s, QStringLiteral("DBEdit6"), QStringLiteral("COD_CUEN"), 400, 161, 169);
    Label2 = caption(p, QStringLiteral("Label2"), QStringLiteral("Tipo Cuenta"), 584, 145);
    // The box shows the name first and the code after it, but it is the code that the record
    // keeps.
    DBLookupComboBox1 =
        combo(p, s, QStringLiteral("DBLookupComboBox1"), QStringLiteral("TIP_CUEN"), DtmNmECoPr.DtsTipCuen,
              QStringLiteral("TIP_CUEN"), QStringLiteral("NOM_TCUE;TIP_CUEN"), 584, 161, 89, 110);

    Label3 = caption(p, QStringLiteral("Label3"), QStringLiteral("Posición del Catálogo Institucional"), 16, 187);
    DBEdit8 = edit(p, s, QStringLiteral("DBEdit8"), QStringLiteral("POS_CINS"), 16, 203, 345);
    LblCarGord = caption(p, QStringLiteral("LblCarGord"), QStringLiteral("Cargo Ordenador"), 376, 187);
    DBEdtCarGord = edit(p, s, QStringLiteral("DBEdtCarGord"), QStringLiteral("CAR_GORD"), 376, 203, 161);
    Label4 = caption(p, QStringLiteral("Label4"), QStringLiteral("Medio de Pago"), 552, 187);
    DBLookupComboBox2 =
        combo(p, s, QStringLiteral("DBLookupComboBox2"), QStringLiteral("MED_PAGO"), DtmNmECoPr.DtsMedioPago,
              QStringLiteral("COD_MPAG"), QStringLiteral("NOM_MPAG;COD_MPAG"), 552, 203, 121, 130);

    Label5 = caption(p, QStringLiteral("Label5"), QStringLiteral("Nombre del Expedidor"), 16, 228);
    DBEdit11 = edit(p, s, QStringLiteral("DBEdit11"), QStringLiteral("NOM_EXDR"), 16, 244, 209);
    Label7 = caption(p, QStringLiteral("Label7"), QStringLiteral("Cargo Expedidor"), 512, 228);
    DBEdit12 = edit(p, s, QStringLiteral("DBEdit12"), QStringLiteral("CAR_GXDR"), 512, 244, 161);
    Label6 = caption(p, QStringLiteral("Label6"), QStringLiteral("Tipo Expedidor"), 240, 228);
    DBLookupComboBox3 =
        combo(p, s, QStringLiteral("DBLookupComboBox3"), QStringLiteral("TIP_EXDR"), DtmNmECoPr.DtsTipExpe,
              QStringLiteral("COD_TEXP"), QStringLiteral("NOM_TEXP;COD_TEXP"), 240, 244, 257, 430);

    LblCodPila = caption(p, QStringLiteral("LblCodPila"), QStringLiteral("Operador PILA"), 16, 269);
    DBEdtCodPila = edit(p, s, QStringLiteral("DBEdtCodPila"), QStringLiteral("COD_PILA"), 16, 285, 89);
    DBEdit7 = edit(p, s, QStringLiteral("DBEdit7"), QStringLiteral("DtfNmbPila"), 104, 285, 257, true);
    ZPFieldCodPila = lookupButton(p, QStringLiteral("ZPFieldCodPila"), 362, 283);

    // The class is written with its namespace because the member of the same name hides it inside
    // this method.
    ZInfoAyuda = new zorvik::ZInfoAyuda(this, QStringLiteral("ZInfoAyuda"));
    ZInfoAyuda->setDataSet(DtmNmECoPr.QryNmECoPr);
    // What the related program of each label keeps, for the sentence a press shows.
    ZInfoAyuda->AsignarContenido(LblCodSecc, QStringLiteral("Las seccionales"));
    ZInfoAyuda->AsignarContenido(LblCodCont, QStringLiteral("Las contabilizaciones de nómina"));
    ZInfoAyuda->AsignarContenido(LblCodEnti, QStringLiteral("Los bancos"));
    ZInfoAyuda->AsignarContenido(LblCodPila, QStringLiteral("Los terceros (operadores PILA)"));

    // Settings of the lookup buttons; their statements are written before
    // each lookup.
    struct Lookup {
        ZPField* button;
        QStringList variables, destino;
        QString titulo;
        QStringList titulos;
    };
    // Variables and Destino are paired by position: the column a list returns and the record's
    // field that takes it. They mostly share a name, but COD_TERC of the third parties goes into
    // COD_PILA. The related field's entry has blank variables and titles, since its list depends
    // on the kind; setRelatedFieldLookup() fills them in, while its target stays COD_CCOS.
    const QList<Lookup> lookups{
        {ZPFieldCodSecc,
         {QStringLiteral("COD_SECC")},
         {QStringLiteral("COD_SECC")},
         QStringLiteral(" Lista de Seccionales"),
         {QStringLiteral("Código"), QStringLiteral("Nombre")}},
        {ZPFCodCont,
         {QStringLiteral("COD_CONT")},
         {QStringLiteral("COD_CONT")},
         QStringLiteral(" Lista de Contabilizaciones"),
         {QStringLiteral("Contabilización"), QStringLiteral("Nombre")}},
        {ZPFCamRela,
         {QString()},
         {QStringLiteral("COD_CCOS")},
         QStringLiteral(" Lista de Centros de Costo"),
         {QString()}},
        {ZPFieldCodEnti,
         {QStringLiteral("TIP_ENTI"), QStringLiteral("COD_ENTI"), QStringLiteral("NIT_ENTI")},
         {QStringLiteral("TIP_ENTI"), QStringLiteral("COD_ENTI"), QStringLiteral("NIT_ENTI")},
         QStringLiteral(" Lista de Entidades Financieras"),
         {QStringLiteral("Tipo"), QStringLiteral("Código"), QStringLiteral("Nit"), QStringLiteral("Nombre")}},
        {ZPFieldCodPila,
         {QStringLiteral("COD_TERC")},
         {QStringLiteral("COD_PILA")},
         QStringLiteral(" Lista de Terceros"),
         {QStringLiteral("Identificación"), QStringLiteral("Nombres"), QStringLiteral("Apellidos")}},
    };
    for (const Lookup& l : lookups) {
        l.button->Variables = l.variables;
        l.button->Destino = l.destino;
        l.button->Titulo = l.titulo;
        l.button->Titulos = l.titulos;
        l.button->DataBaseName = QStringLiteral("DBZorvik");
        l.button->Tag = 0;
        // Every button works on the same data set, the one whose record receives the chosen
        // values.
        l.button->setDataSet(DtmNmECoPr.QryNmECoPr);
    }
    // F4 on a code opens the list its button shows.
    registrarBusqueda(DBEdtCodSecc, ZPFieldCodSecc);
    registrarBusqueda(DBECodCont, ZPFCodCont);
    registrarBusqueda(DBECamRela, ZPFCamRela);
    registrarBusqueda(DBEdtCodEnti, ZPFieldCodEnti);
    registrarBusqueda(DBEdtCodPila, ZPFieldCodPila);

    // The accounting code is the second row on the panel and the last stop
    // of the tab order.
    const QList<QWidget*> order{DBRdgTipEcpr,      DBEdtCodSecc, DBEDtfNmbSecc,     DBECamRela, DBEDtfNmbCamRela,
                                DBEdtCodEnti,      DBEdit1,      DBEdit5,           DBEdit6,    DBLookupComboBox1,
                                DBEdit8,           DBEdtCarGord, DBLookupComboBox2, DBEdit11,   DBEdit12,
                                DBLookupComboBox3, DBEdtCodPila, DBEdit7,           DBECodCont, DBEDtfNmbContab};
    // Each call links one neighbour to the next, so the twenty controls need nineteen calls and
    // the loop stops one short of the end.
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void TFrmNmECoPr::construirGrilla()
{
    struct Col {
        const char* field;
        QStringList pick;
        bool grey;
    };
    // setKeyControlsLocked() reaches columns 0, 1, 3 and 5 by number, here TIP_ECPR, COD_SECC,
    // COD_CONT and COD_CCOS, and setBranchControlsLocked() reaches column 1. Inserting or moving
    // an entry means changing those numbers too. The pick texts carry the stored code before the
    // dash.
    const QList<Col> cols{
        {"TIP_ECPR", {QStringLiteral("E - Empresa"), QStringLiteral("S - Seccional")}, false},
        {"COD_SECC", {}, false},
        {"DtfNmbSecc", {}, true},
        {"COD_CONT", {}, false},
        {"DtfNmbContab", {}, false},
        {"COD_CCOS", {}, false},
        {"DtfNmbCamRela", {}, true},
        {"COD_ENTI", {}, false},
        {"NIT_ENTI", {}, false},
        {"DtfNmbEnti", {}, true},
        {"COD_CUEN", {}, false},
        {"TIP_CUEN", {QStringLiteral("AHR - Ahorros"), QStringLiteral("CRR - Corriente")}, false},
        {"POS_CINS", {}, false},
        {"CAR_GORD", {}, false},
        {"MED_PAGO",
         {QStringLiteral("AC - Abono a cuenta"), QStringLiteral("CH - Cheque"), QStringLiteral("GR - Giro"),
          QStringLiteral("TT - Transferencia"), QStringLiteral("EF - Efectivo")},
         false},
        {"NOM_EXDR", {}, false},
        {"DtfNmbTxdr", {}, false},
        {"CAR_GXDR", {}, false},
        {"COD_PILA", {}, false},
        {"DtfNmbPila", {}, true},
    };
    for (const Col& c : cols) {
        GridColumn& col = DBGFrm->addColumn(QString::fromLatin1(c.field));
        // Columns without a list are left as plain cells.
        if (!c.pick.isEmpty())
            col.setPickList(c.pick);
        if (c.grey)
            col.setColor(lockedColor());
    }
    // The grid heads the related code with the kind in force; its
    // spreadsheet says each record's own kind, beside the code.
    agregarColumnaExportacion({QStringLiteral("Tipo de campo"), QStringLiteral("COD_CCOS"), [this](int row) {
                                   // The kind is worked out from the COD_CONT of the row being
                                   // exported, not of the current record, so every line of the
                                   // spreadsheet gets its own. Without that field the cell stays
                                   // empty.
                                   const zorvik::DataSet& ds = *DtmNmECoPr.QryNmECoPr;
                                   const zorvik::Field* cont = ds.findField(QStringLiteral("COD_CONT"));
                                   return QVariant(cont ? DtmNmECoPr.relatedReportCaptionOf(ds.valueAt(row, *cont))
                                                        : QString());
                               }});
}

void TFrmNmECoPr::FormCreate(QObject* sender)
{
    Ugnnorma::gStNombProg = QStringLiteral("ZNmECoPr");
    // The data set and the query form are set up before the base class runs its own FormCreate(),
    // so that it finds both in place.
    dtsFrm->setDataSet(DtmNmECoPr.QryNmECoPr);
    DBQbe1->SQLUpperCase = true;
    DBQbe1->SetDataset(DtmNmECoPr.QryNmECoPr);
    TfrmFormaMaestro::FormCreate(sender);
}

void TFrmNmECoPr::setKeyControlsLocked(bool locked)
{
    // The name boxes are locked along with their codes, so that each pair has the same look.
    for (DBEdit* e : {DBEdtCodSecc, DBECamRela, DBECodCont, DBEDtfNmbSecc, DBEDtfNmbCamRela, DBEDtfNmbContab})
        e->setLocked(locked);
    // Runs while the radio group is still enabled; the loop that follows disables it.
    if (locked)
        dejarElTipoDeEncabezado();
    // The casts give the list one common pointer type, which its elements of different classes
    // would not have by themselves.
    for (QWidget* b : {static_cast<QWidget*>(ZPFieldCodSecc), static_cast<QWidget*>(ZPFCamRela),
                       static_cast<QWidget*>(ZPFCodCont), static_cast<QWidget*>(DBRdgTipEcpr)})
        b->setEnabled(!locked);
    const QColor colour = locked ? lockedColor() : windowColor(DBGFrm);
    // The grid can edit the same key, so its type, branch, accounting and related code columns
    // follow the panel; otherwise a key closed above could still be changed below.
    for (int i : {0, 1, 3, 5}) {
        GridColumn& col = DBGFrm->column(i);
        col.setReadOnly(locked);
        col.setColor(colour);
    }
}

void TFrmNmECoPr::dtsFrmStateChange()
{
    const auto state = DtmNmECoPr.QryNmECoPr->state();
    // Remembers that the data set has been open at least once. Until then an inactive state leaves
    // the controls as they were built; after that it counts like any other state that is neither
    // browsing nor editing, and the key is unlocked.
    registrosAbiertos_ = registrosAbiertos_ || state != DataSetState::Inactive;
    if (!registrosAbiertos_)
        return;
    // The key can be typed only while a record is being inserted; a stored record keeps its key
    // locked in Browse and in Edit alike.
    setKeyControlsLocked(state == DataSetState::Browse || state == DataSetState::Edit);
}

void TFrmNmECoPr::DBRdgTipEcprChange()
{
    // Nothing is written unless the data set is being edited and an item is chosen; a negative
    // index means that neither button is marked.
    if (!DtmNmECoPr.QryNmECoPr->isEditing() || DBRdgTipEcpr->itemIndex() < 0)
        return;
    DtmNmECoPr.QryNmECoPrTIP_ECPR->setValue(DBRdgTipEcpr->value());
}

QString TFrmNmECoPr::descripcionRegistro() const
{
    return DtmNmECoPr.descripcionRegistro();
}

QString TFrmNmECoPr::relatedFieldCaption() const
{
    // The label itself holds the caption in force, so there is no second copy to keep in step.
    return LblCamRela->text();
}

void TFrmNmECoPr::setRelatedFieldCaption(const QString& text)
{
    LblCamRela->setText(text);
    // The captions of the kinds differ in length, and a label sized for the former text would cut
    // off a longer one.
    LblCamRela->resize(LblCamRela->sizeHint().width(), 14);
}

void TFrmNmECoPr::showRelatedFieldEdits()
{
    // The code and its name are shown as a pair, since one without the other would leave a gap in
    // the row.
    DBECamRela->setVisible(true);
    DBEDtfNmbCamRela->setVisible(true);
}

void TFrmNmECoPr::setRelatedFieldLookup(const QString& titulo, const QStringList& titulos, const QStringList& variables)
{
    // The button is made visible along with its new list. Titles and variables describe the same
    // columns, so the caller must pass them in the same order.
    ZPFCamRela->setVisible(true);
    ZPFCamRela->Titulo = titulo;
    ZPFCamRela->Titulos = titulos;
    ZPFCamRela->Variables = variables;
}

void TFrmNmECoPr::setBranchControlsLocked(bool locked)
{
    // Narrower than setKeyControlsLocked(), but it sets the same branch controls, so whichever of
    // the two ran last decides. A later state change therefore overrides what was set here.
    DBEdtCodSecc->setLocked(locked);
    ZPFieldCodSecc->setEnabled(!locked);
    // Column 1 is COD_SECC in the list of construirGrilla(); it takes the lock and the colour of
    // the edit on the panel.
    GridColumn& col = DBGFrm->column(1);
    col.setReadOnly(locked);
    col.setColor(locked ? lockedColor() : windowColor(DBGFrm));
}
