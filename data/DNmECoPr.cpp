/*
 * Sets up the records dataset of NM_ECOPR with its stored, calculated and lookup fields, the
 * single-row lookups that find names for its codes, and three in-memory code lists. The
 * constructor creates the objects, then fills in statements, lists and handlers before the report
 * module is built on top. A session later supplies the connection and the company list, and each
 * company it opens has its header row read again. An attached screen is optional: it is reached
 * through one accessor that also notices when the screen has been destroyed.
 */
#include "data/DNmECoPr.h"
#include "data/DNmECoPrReporte.h"

#include "base/Sesion.h"
#include "components/Connection.h"
#include "data/NmECoPrScreenControls.h"

using zorvik::ClientDataSet;
using zorvik::DataSet;
using zorvik::DataSource;
using zorvik::Field;
using zorvik::FieldKind;
using zorvik::FieldType;
using zorvik::MemDataSet;

namespace {

ClientDataSet* serverDataSet(QObject* owner, const QString& name)
{
    return new ClientDataSet(owner, name); // owned by the data module
}

// Code lists live in memory and have no provider or statement, which is why setRemoteServer leaves
// them out.
MemDataSet* codeList(QObject* owner, const QString& name)
{
    return new MemDataSet(owner, name);
}

DataSource* dataSourceOf(QObject* owner, const QString& name, DataSet* dataSet)
{
    auto* source = new DataSource(owner, name);
    source->setDataSet(dataSet);
    return source;
}

// Size counts only for text here: numbers and dates pass 0. The key flag marks the columns that
// together identify a record, eight of them in the constructor from COD_EMPR to TIP_CUEN; adding
// or dropping one changes which records count as the same.
Field* stored(DataSet* ds, const QString& name, FieldType type, int size, const QString& label, bool key = false)
{
    Field* f = ds->addField(name, type, size);
    f->setDisplayLabel(label);
    f->setKey(key);
    return f;
}

// An integer marked as identity but not as key, so IDE_ECPR stays out of the eight-column key of
// the records.
Field* identityField(DataSet* ds, const QString& name, const QString& label)
{
    Field* f = stored(ds, name, FieldType::Integer, 0, label);
    f->setIdentity(true);
    return f;
}

// A calculated field has no column in NM_ECOPR; its text belongs to the OnCalcFields handler that
// bindEvents attaches. A new one therefore needs its value set there as well.
Field* calculated(DataSet* ds, const QString& name, int width, const QString& label)
{
    Field* f = ds->addField(name, FieldType::Text, width, FieldKind::Calculated);
    f->setDisplayLabel(label);
    return f;
}

// `key` is the field in `ds`, `listKey` the column compared with it in `list`, and `result` the
// column whose value is shown. For DtfNmbTxdr the record's TIP_EXDR is matched with COD_TEXP of
// CdsTipExpe and gives NOM_TEXP. `list` may be null while the list is not known yet, as for the
// company name.
Field* lookupField(DataSet* ds, const QString& name, int width, const QString& label, DataSet* list, const QString& key,
                   const QString& listKey, const QString& result)
{
    Field* f = ds->addField(name, FieldType::Text, width, FieldKind::Lookup);
    f->setDisplayLabel(label);
    f->setLookup(list, key, listKey, result);
    return f;
}

// Statement given line by line: CommandText joins the lines with a line
// break after each; SQL keeps the lines.
void setStatement(ClientDataSet* ds, const QStringList& lines)
{
    ds->SQL = lines;
    // join puts breaks only between the lines, so the last one is added by hand: the lines A and B
    // give "A", break, "B", break.
    ds->setCommandText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// The server's text columns are declared FixedText, while statement parameters and code lists use
// Text.
const FieldType kText = FieldType::FixedText;
const FieldType kSmall = FieldType::SmallInt;

} // namespace

// Members are initialised in the order the class declares them, whatever the order of this list.
// The fields are added to QryNmECoPr and three lookups take a code list, so the datasets and code
// lists must be declared ahead of the fields; otherwise the helpers would get pointers not yet
// set.
TDtmNmECoPr::TDtmNmECoPr(QObject* parent)
    : QObject(parent),
      QryNmECoPr(serverDataSet(this, QStringLiteral("QryNmECoPr"))),
      QryGnInfsc(serverDataSet(this, QStringLiteral("QryGnInfsc"))),
      QryGnEmpre(serverDataSet(this, QStringLiteral("QryGnEmpre"))),
      QryNmEntid(serverDataSet(this, QStringLiteral("QryNmEntid"))),
      QryGnTerce(serverDataSet(this, QStringLiteral("QryGnTerce"))),
      QryNmNccon(serverDataSet(this, QStringLiteral("QryNmNccon"))),
      QryCamRela(serverDataSet(this, QStringLiteral("QryCamRela"))),
      QryGnEmpre2(serverDataSet(this, QStringLiteral("QryGnEmpre2"))),
      CdsTipCuen(codeList(this, QStringLiteral("CdsTipCuen"))),
      CdsMedioPago(codeList(this, QStringLiteral("CdsMedioPago"))),
      CdsTipExpe(codeList(this, QStringLiteral("CdsTipExpe"))),
      DtsTipCuen(dataSourceOf(this, QStringLiteral("DtsTipCuen"), CdsTipCuen)),
      DtsMedioPago(dataSourceOf(this, QStringLiteral("DtsMedioPago"), CdsMedioPago)),
      DtsTipExpe(dataSourceOf(this, QStringLiteral("DtsTipExpe"), CdsTipExpe)),
      QryNmECoPrACT_USUA(stored(QryNmECoPr, QStringLiteral("ACT_USUA"), kText, 8, QStringLiteral("Usuario"))),
      QryNmECoPrACT_HORA(
          stored(QryNmECoPr, QStringLiteral("ACT_HORA"), FieldType::DateTime, 0, QStringLiteral("Fecha"))),
      QryNmECoPrACT_ESTA(stored(QryNmECoPr, QStringLiteral("ACT_ESTA"), kText, 1, QStringLiteral("Operación"))),
      QryNmECoPrCOD_EMPR(stored(QryNmECoPr, QStringLiteral("COD_EMPR"), kSmall, 0, QStringLiteral("Empresa"), true)),
      QryNmECoPrCOD_SECC(
          stored(QryNmECoPr, QStringLiteral("COD_SECC"), kText, 10, QStringLiteral("Cod. Seccional"), true)),
      QryNmECoPrTIP_ECPR(
          stored(QryNmECoPr, QStringLiteral("TIP_ECPR"), kText, 1, QStringLiteral("Tipo Encabezado"), true)),
      QryNmECoPrCOD_CCOS(
          stored(QryNmECoPr, QStringLiteral("COD_CCOS"), kSmall, 0, QStringLiteral("Campo Relacionado"), true)),
      QryNmECoPrTIP_ENTI(
          stored(QryNmECoPr, QStringLiteral("TIP_ENTI"), kText, 3, QStringLiteral("Tipo Entidad"), true)),
      QryNmECoPrCOD_ENTI(
          stored(QryNmECoPr, QStringLiteral("COD_ENTI"), kSmall, 0, QStringLiteral("Cod. Entidad"), true)),
      QryNmECoPrNIT_ENTI(
          stored(QryNmECoPr, QStringLiteral("NIT_ENTI"), FieldType::Double, 0, QStringLiteral("Nit Entidad"))),
      QryNmECoPrCOD_CUEN(
          stored(QryNmECoPr, QStringLiteral("COD_CUEN"), kText, 30, QStringLiteral("Nro. Cuenta"), true)),
      QryNmECoPrTIP_CUEN(
          stored(QryNmECoPr, QStringLiteral("TIP_CUEN"), kText, 3, QStringLiteral("Tipo de Cuenta"), true)),
      QryNmECoPrPOS_CINS(stored(QryNmECoPr, QStringLiteral("POS_CINS"), kText, 128,
                                QStringLiteral("Posición del Catálogo Institucional"))),
      QryNmECoPrCAR_GORD(stored(QryNmECoPr, QStringLiteral("CAR_GORD"), kText, 16, QStringLiteral("Cargo Ordenador"))),
      QryNmECoPrMED_PAGO(stored(QryNmECoPr, QStringLiteral("MED_PAGO"), kText, 2, QStringLiteral("Medio de Pago"))),
      QryNmECoPrNOM_EXDR(
          stored(QryNmECoPr, QStringLiteral("NOM_EXDR"), kText, 128, QStringLiteral("Nombre del Expedidor"))),
      QryNmECoPrTIP_EXDR(stored(QryNmECoPr, QStringLiteral("TIP_EXDR"), kSmall, 0, QStringLiteral("Tipo Expedidor"))),
      QryNmECoPrCAR_GXDR(stored(QryNmECoPr, QStringLiteral("CAR_GXDR"), kText, 16, QStringLiteral("Cargo Expedidor"))),
      QryNmECoPrCOD_PILA(
          stored(QryNmECoPr, QStringLiteral("COD_PILA"), FieldType::Double, 0, QStringLiteral("Cod. PILA"))),
      QryNmECoPrCOD_CONT(stored(QryNmECoPr, QStringLiteral("COD_CONT"), kSmall, 0, QStringLiteral("Contabilización"))),
      QryNmECoPrIDE_ECPR(
          identityField(QryNmECoPr, QStringLiteral("IDE_ECPR"), QStringLiteral("Identidad del registro"))),
      // The company list arrives later from the screen (setCompanyList).
      QryNmECoPrDtfNmbEmpresa(lookupField(QryNmECoPr, QStringLiteral("DtfNmbEmpresa"), 20,
                                          QStringLiteral("Nombre Empresa"), nullptr, QStringLiteral("COD_EMPR"),
                                          QStringLiteral("COD_EMPR"), QStringLiteral("NOM_EMPR"))),
      QryNmECoPrDtfNmbSecc(calculated(QryNmECoPr, QStringLiteral("DtfNmbSecc"), 80, QStringLiteral("Seccional"))),
      QryNmECoPrDtfNmbCamRela(
          calculated(QryNmECoPr, QStringLiteral("DtfNmbCamRela"), 90, QStringLiteral("Nombre Campo Relacionado"))),
      QryNmECoPrDtfNmbEnti(calculated(QryNmECoPr, QStringLiteral("DtfNmbEnti"), 40, QStringLiteral("Entidad"))),
      QryNmECoPrDtfNmbPila(calculated(QryNmECoPr, QStringLiteral("DtfNmbPila"), 80, QStringLiteral("Operador PILA"))),
      QryNmECoPrDtfNmbTxdr(lookupField(QryNmECoPr, QStringLiteral("DtfNmbTxdr"), 64, QStringLiteral("Tipo Expedidor"),
                                       CdsTipExpe, QStringLiteral("TIP_EXDR"), QStringLiteral("COD_TEXP"),
                                       QStringLiteral("NOM_TEXP"))),
      QryNmECoPrDtfTipCuen(lookupField(QryNmECoPr, QStringLiteral("DtfTipCuen"), 16, QStringLiteral("Tipo de Cuenta"),
                                       CdsTipCuen, QStringLiteral("TIP_CUEN"), QStringLiteral("TIP_CUEN"),
                                       QStringLiteral("NOM_TCUE"))),
      QryNmECoPrDtfMedPago(lookupField(QryNmECoPr, QStringLiteral("DtfMedPago"), 32, QStringLiteral("Medio de Pago"),
                                       CdsMedioPago, QStringLiteral("MED_PAGO"), QStringLiteral("COD_MPAG"),
                                       QStringLiteral("NOM_MPAG"))),
      QryNmECoPrDtfNmbContab(
          calculated(QryNmECoPr, QStringLiteral("DtfNmbContab"), 40, QStringLiteral("Nombre Contabilización"))),
      lblCamRelaCaption_(QStringLiteral("Campo Relacionado"))
{
    setObjectName(QStringLiteral("DtmNmECoPr"));

    QryNmECoPr->setProviderName(QStringLiteral("DtsPNmECoPr"));
    // The statement has no company condition of its own. A caller adds a COD_EMPR parameter before
    // opening, as the listing benchmark does with the value 1.
    setStatement(QryNmECoPr, {QStringLiteral("SELECT * FROM NM_ECOPR")});
    QryNmECoPr->SMainTable = QStringLiteral("NM_ECOPR");

    defineLookupDataSets();
    defineCodeLists();
    bindEvents();
    // The report module receives this object by reference, so it is created only once the
    // datasets, lists and handlers are in place.
    DtmNmECoPrReporte = new TDtmNmECoPrReporte(*this);
    DataModuleCreate(this);
}

// Child objects are deleted by the QObject base destructor, after this class's own members are
// gone. A handler that captured `this` and ran then would touch destroyed members, so the links
// are cut here first.
TDtmNmECoPr::~TDtmNmECoPr()
{
    // The datasets go with their owner; no rule may run while they do.
    QryNmECoPr->AfterClose = nullptr;
    screen_ = nullptr;
    // Clears the session's AlAbrirEmpresa, which captured `this`; a session that lives on would
    // otherwise call into a deleted module when it next opens a company.
    setSesion(nullptr);
}

// Each lookup declares its parameters without values; whoever opens it sets them first. The
// declared fields repeat the names in the SELECT list, so a column added to a statement needs its
// addField here too.
void TDtmNmECoPr::defineLookupDataSets()
{
    QryGnInfsc->setProviderName(QStringLiteral("DtsPGnInfsc"));
    setStatement(QryGnInfsc,
                 {QStringLiteral("SELECT COD_SECC, NOM_SECC"), QStringLiteral("FROM GN_INFSC"),
                  QStringLiteral("WHERE (COD_EMPR = :P_COD_EMPR) AND"), QStringLiteral("(COD_SECC = :P_COD_SECC)")});
    QryGnInfsc->params().add(QStringLiteral("P_COD_EMPR"), kSmall);
    QryGnInfsc->params().add(QStringLiteral("P_COD_SECC"), FieldType::Text);
    QryGnInfsc->addField(QStringLiteral("COD_SECC"), kText, 10);
    QryGnInfsc->addField(QStringLiteral("NOM_SECC"), kText, 40);

    QryGnEmpre->setProviderName(QStringLiteral("DtsPGnEmpre"));
    setStatement(QryGnEmpre, {QStringLiteral("SELECT COD_EMPR, NOM_EMPR"), QStringLiteral("FROM GN_EMPRE"),
                              QStringLiteral("WHERE (COD_EMPR = :P_COD_EMPR)")});
    QryGnEmpre->params().add(QStringLiteral("P_COD_EMPR"), kSmall);
    QryGnEmpre->addField(QStringLiteral("COD_EMPR"), kSmall);
    QryGnEmpre->addField(QStringLiteral("NOM_EMPR"), kText, 80);

    QryNmEntid->setProviderName(QStringLiteral("DtsPNmEntid"));
    // entityLookup() in the benchmarks holds this same text, down to the final line break that
    // setStatement adds. Change both together, or the benchmark times a statement the module no
    // longer sends.
    setStatement(QryNmEntid,
                 {QStringLiteral("SELECT NIT_ENTI, NOM_ENTI"), QStringLiteral("FROM NM_ENTID"),
                  QStringLiteral("WHERE (COD_EMPR = :P_COD_EMPR) AND"), QStringLiteral("(COD_SUCU = 0) AND"),
                  QStringLiteral("(TIP_ENTI = :P_TIP_ENTI) AND"), QStringLiteral("(COD_ENTI = :P_COD_ENTI)")});
    QryNmEntid->params().add(QStringLiteral("P_COD_EMPR"), kSmall);
    QryNmEntid->params().add(QStringLiteral("P_TIP_ENTI"), FieldType::Text);
    QryNmEntid->params().add(QStringLiteral("P_COD_ENTI"), kSmall);
    QryNmEntid->addField(QStringLiteral("NIT_ENTI"), FieldType::Double);
    QryNmEntid->addField(QStringLiteral("NOM_ENTI"), kText, 40);

    QryGnTerce->setProviderName(QStringLiteral("DtsPGnTerce"));
    setStatement(QryGnTerce,
                 {QStringLiteral("SELECT COD_TERC, NOM_TERC, APE_TERC"), QStringLiteral("FROM GN_TERCE"),
                  QStringLiteral("WHERE (COD_EMPR = :P_COD_EMPR) AND"), QStringLiteral("(COD_TERC = :P_COD_TERC)")});
    QryGnTerce->params().add(QStringLiteral("P_COD_EMPR"), kSmall);
    // Double like the records' COD_PILA, so a code passes through without narrowing; a SmallInt
    // would end at 32767.
    QryGnTerce->params().add(QStringLiteral("P_COD_TERC"), FieldType::Double);
    QryGnTerce->addField(QStringLiteral("COD_TERC"), FieldType::Double);
    QryGnTerce->addField(QStringLiteral("NOM_TERC"), kText, 40);
    QryGnTerce->addField(QStringLiteral("APE_TERC"), kText, 40);

    QryNmNccon->setProviderName(QStringLiteral("DtsPNmNccon"));
    // A COD_CONT that exists but whose CAM_RELA is none of the four listed values gives no row,
    // just like an unknown code. The leading spaces are part of the text sent.
    setStatement(QryNmNccon, {QStringLiteral("SELECT COD_CONT, NOM_CONT, CAM_RELA"), QStringLiteral("FROM NM_NCCON"),
                              QStringLiteral("WHERE (COD_EMPR = :P_COD_EMPR) AND"),
                              QStringLiteral("               CAM_RELA IN('COD_TNOM','COD_GAST','COD_CCOS',"),
                              QStringLiteral("                                        'COD_GPRO') AND"),
                              QStringLiteral("               (COD_CONT = :P_COD_CONT)")});
    QryNmNccon->params().add(QStringLiteral("P_COD_EMPR"), kSmall);
    QryNmNccon->params().add(QStringLiteral("P_COD_CONT"), kSmall);
    QryNmNccon->addField(QStringLiteral("COD_CONT"), kSmall);
    QryNmNccon->addField(QStringLiteral("NOM_CONT"), kText, 40);
    QryNmNccon->addField(QStringLiteral("CAM_RELA"), kText, 8);

    // Statement, parameter and columns come with the kind in force
    // (related-field rule); the names of every kind's codes are read with
    // the same provider and kept per company and kind.
    QryCamRela->setProviderName(QStringLiteral("DtsPCamRela"));

    // The provider holds the statement; the company comes as PSM_COD_EMPR.
    QryGnEmpre2->setProviderName(QStringLiteral("DtsGnEmpre"));
    // leerEncabezadoEmpresa and the listing benchmark find this parameter by name, so renaming it
    // means changing them as well.
    QryGnEmpre2->params().add(QStringLiteral("PSM_COD_EMPR"), kSmall);
    QryGnEmpre2->addField(QStringLiteral("COD_EMPR"), kSmall)->setRequired(true);
    QryGnEmpre2->addField(QStringLiteral("INI_EMPR"), kText, 10)->setRequired(true);
    QryGnEmpre2->addField(QStringLiteral("NOM_EMPR"), kText, 80)->setRequired(true);
    // BMP_REPO and PAI_EMPR are the two columns not marked as required, so code that reads the
    // header has to allow for their being null.
    QryGnEmpre2->addField(QStringLiteral("BMP_REPO"), FieldType::Blob);
    QryGnEmpre2->addField(QStringLiteral("NIT_EMPR"), FieldType::Double)->setRequired(true);
    QryGnEmpre2->addField(QStringLiteral("PAI_EMPR"), kSmall);
}

// The column names here are the ones the constructor gave to the lookup fields DtfTipCuen,
// DtfMedPago and DtfNmbTxdr, so they must be renamed in both places. Display width is separate
// from size: NOM_TCUE holds 16 characters but asks for 9 on display.
void TDtmNmECoPr::defineCodeLists()
{
    CdsTipCuen->addField(QStringLiteral("TIP_CUEN"), FieldType::Text, 3);
    CdsTipCuen->addField(QStringLiteral("NOM_TCUE"), FieldType::Text, 16)->setDisplayWidth(9);
    CdsMedioPago->addField(QStringLiteral("COD_MPAG"), FieldType::Text, 2);
    CdsMedioPago->addField(QStringLiteral("NOM_MPAG"), FieldType::Text, 20)->setDisplayWidth(14);
    CdsTipExpe->addField(QStringLiteral("COD_TEXP"), kSmall)->setDisplayWidth(2);
    CdsTipExpe->addField(QStringLiteral("NOM_TEXP"), FieldType::Text, 64)->setDisplayWidth(64);
    // Open and empty from creation on.
    CdsTipCuen->open();
    CdsMedioPago->open();
    CdsTipExpe->open();
}

// Every handler captures `this` and so is valid only while the module lives.
void TDtmNmECoPr::bindEvents()
{
    // Records opened again, also for another company, or refreshed, are
    // named from lists read anew.
    QryNmECoPr->BeforeOpen = [this](DataSet&) { relatedCodes_.clear(); };
    QryNmECoPr->BeforeRefresh = [this](DataSet&) { readRelatedCodesAnew(); };
    // Insert, cancel, delete and close can each leave another current record, or none, without
    // anyone editing TIP_ECPR. Its OnChange cannot be relied on then, so these four refresh the
    // related field themselves.
    QryNmECoPr->AfterInsert = [this](DataSet&) { RefrescarCampoRelacionado(); };
    QryNmECoPr->AfterCancel = [this](DataSet&) { RefrescarCampoRelacionado(); };
    QryNmECoPr->AfterDelete = [this](DataSet&) { RefrescarCampoRelacionado(); };
    QryNmECoPr->AfterClose = [this](DataSet&) { RefrescarCampoRelacionado(); };
    QryNmECoPr->BeforePost = [this](DataSet& ds) { QryNmECoPrBeforePost(ds); };
    QryNmECoPr->OnCalcFields = [this](DataSet& ds) { QryNmECoPrCalcFields(ds); };
    QryNmECoPrTIP_ECPR->OnChange = [this](Field& f) { QryNmECoPrTIP_ECPRChange(f); };
    // OnValidate receives the proposed value beside the field, while OnChange receives the field
    // alone. COD_CONT uses both, so a check of the new value belongs in the first and its
    // consequences in the second.
    QryNmECoPrCOD_ENTI->OnValidate = [this](Field& f, const QVariant& v) { QryNmECoPrCOD_ENTIValidate(f, v); };
    QryNmECoPrCOD_CONT->OnValidate = [this](Field& f, const QVariant& v) { QryNmECoPrCOD_CONTValidate(f, v); };
    QryNmECoPrCOD_CONT->OnChange = [this](Field& f) { QryNmECoPrCOD_CONTChange(f); };
}

// Lists every dataset made with serverDataSet, eight in all. A new one has to be added here, or it
// never gets the connection.
void TDtmNmECoPr::setRemoteServer(zorvik::Connection* connection)
{
    for (ClientDataSet* ds :
         {QryNmECoPr, QryGnInfsc, QryGnEmpre, QryNmEntid, QryGnTerce, QryNmNccon, QryCamRela, QryGnEmpre2})
        ds->setRemoteServer(connection);
}

// Replaces the null list the constructor gave DtfNmbEmpresa: the record's COD_EMPR is matched with
// COD_EMPR in `companies` and shows NOM_EMPR. A later call replaces the list again.
void TDtmNmECoPr::setCompanyList(DataSet* companies)
{
    QryNmECoPrDtfNmbEmpresa->setLookup(companies, QStringLiteral("COD_EMPR"), QStringLiteral("COD_EMPR"),
                                       QStringLiteral("NOM_EMPR"));
}

// Null detaches the module from its session. Attaching reads no company header by itself; that
// waits for the next AlAbrirEmpresa.
void TDtmNmECoPr::setSesion(TSesion* sesion)
{
    // The old session is unhooked before the pointer to it is overwritten, so it cannot go on
    // calling this module. Passing the same session twice also works: its handler is cleared here
    // and set again below.
    if (sesion_)
        sesion_->AlAbrirEmpresa = nullptr;
    sesion_ = sesion;
    if (!sesion)
        return;
    setRemoteServer(sesion->DCOMCnction);
    setCompanyList(sesion->CdsGnEmpre);
    sesion->AlAbrirEmpresa = [this](TSesion& s) { leerEncabezadoEmpresa(s.empresa()); };
}

// The order matters: the parameter is set while the dataset is closed, and opening then reads with
// it. Going from company 1 to 2, the row of 1 is dropped, PSM_COD_EMPR becomes 2 and the row of 2
// is fetched. The number must fit a SmallInt, at most 32767.
void TDtmNmECoPr::leerEncabezadoEmpresa(int empresa)
{
    QryGnEmpre2->close();
    QryGnEmpre2->params().paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(empresa);
    QryGnEmpre2->open();
}

void TDtmNmECoPr::setScreenControls(NmECoPrScreenControls* controls)
{
    screen_ = controls;
    // The cast crosses from the interface to QObject and gives null both for null controls and for
    // a screen that is no QObject.
    screenObject_ = dynamic_cast<QObject*>(controls);
    // Remembered apart, because a null screenObject_ alone could mean a screen that never was a
    // QObject or one destroyed since. screen() needs to tell these two apart.
    screenIsObject_ = screenObject_ != nullptr;
}

// A screen that is no QObject cannot be tracked, so its pointer is returned as it stands; its
// owner must call setScreenControls(nullptr) before destroying it. Other methods should ask here
// instead of reading screen_, which may still hold the address of a destroyed screen.
NmECoPrScreenControls* TDtmNmECoPr::screen() const
{
    // A screen that is a QObject and is gone no longer counts as attached.
    if (screenIsObject_ && !screenObject_)
        return nullptr;
    return screen_;
}

// The attached screen's caption wins. Without a screen, as in the benchmarks that use the module
// alone, the module's own text serves, which starts as "Campo Relacionado".
QString TDtmNmECoPr::relatedFieldCaption() const
{
    if (NmECoPrScreenControls* s = screen())
        return s->relatedFieldCaption();
    return lblCamRelaCaption_;
}
