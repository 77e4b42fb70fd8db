// What the data module is made of: its record fields, lookup datasets and
// code lists as the screen, the lookups and the reports address them.
#include "tests/data/DataModuleFixture.h"

#include <QRegularExpression>

using namespace zorvik;
using namespace nmecopr::test;

namespace {

// One expected record field. Rows are matched to the module's fields by position, so the order of
// the table is itself part of what is tested. Sizes are given for the text types only; numbers and
// dates carry 0.
struct FieldDef {
    const char* name;
    FieldType type;
    int size;
    const char* label;
    bool key;
    FieldKind kind;
};

constexpr auto D = FieldKind::Data;
constexpr auto C = FieldKind::Calculated;
constexpr auto L = FieldKind::Lookup;
constexpr auto FT = FieldType::FixedText;
constexpr auto SI = FieldType::SmallInt;

// The 21 stored fields come first, eight of them keys, then the nine names shown beside codes.
// Those names are either lookups, found in a list by their code, or calculated by the module. A
// field added to or moved in the module needs the same change here.
const FieldDef kRecordFields[] = {
    {"ACT_USUA", FT, 8, "Usuario", false, D},
    {"ACT_HORA", FieldType::DateTime, 0, "Fecha", false, D},
    {"ACT_ESTA", FT, 1, "Operación", false, D},
    {"COD_EMPR", SI, 0, "Empresa", true, D},
    {"COD_SECC", FT, 10, "Cod. Seccional", true, D},
    {"TIP_ECPR", FT, 1, "Tipo Encabezado", true, D},
    {"COD_CCOS", SI, 0, "Campo Relacionado", true, D},
    {"TIP_ENTI", FT, 3, "Tipo Entidad", true, D},
    {"COD_ENTI", SI, 0, "Cod. Entidad", true, D},
    {"NIT_ENTI", FieldType::Double, 0, "Nit Entidad", false, D},
    {"COD_CUEN", FT, 30, "Nro. Cuenta", true, D},
    {"TIP_CUEN", FT, 3, "Tipo de Cuenta", true, D},
    {"POS_CINS", FT, 128, "Posición del Catálogo Institucional", false, D},
    {"CAR_GORD", FT, 16, "Cargo Ordenador", false, D},
    {"MED_PAGO", FT, 2, "Medio de Pago", false, D},
    {"NOM_EXDR", FT, 128, "Nombre del Expedidor", false, D},
    {"TIP_EXDR", SI, 0, "Tipo Expedidor", false, D},
    {"CAR_GXDR", FT, 16, "Cargo Expedidor", false, D},
    {"COD_PILA", FieldType::Double, 0, "Cod. PILA", false, D},
    {"COD_CONT", SI, 0, "Contabilización", false, D},
    {"IDE_ECPR", FieldType::Integer, 0, "Identidad del registro", false, D},
    {"DtfNmbEmpresa", FieldType::Text, 20, "Nombre Empresa", false, L},
    {"DtfNmbSecc", FieldType::Text, 80, "Seccional", false, C},
    {"DtfNmbCamRela", FieldType::Text, 90, "Nombre Campo Relacionado", false, C},
    {"DtfNmbEnti", FieldType::Text, 40, "Entidad", false, C},
    {"DtfNmbPila", FieldType::Text, 80, "Operador PILA", false, C},
    {"DtfNmbTxdr", FieldType::Text, 64, "Tipo Expedidor", false, L},
    {"DtfTipCuen", FieldType::Text, 16, "Tipo de Cuenta", false, L},
    {"DtfMedPago", FieldType::Text, 32, "Medio de Pago", false, L},
    {"DtfNmbContab", FieldType::Text, 40, "Nombre Contabilización", false, C},
};

// One expected lookup data set, found by its object name. Parameters and fields are compared by
// index, so both lists follow the module's order.
struct LookupDef {
    const char* dataSet;
    const char* provider;
    const char* statement;
    QList<QPair<const char*, FieldType>> params;
    QList<QPair<const char*, int>> fields; // name, width (0: not text)
};

// Statements are compared character by character, so line breaks, runs of leading blanks and the
// closing line feed all count. Reformatting a literal here makes the test fail even though the SQL
// means the same.
const LookupDef kLookups[] = {
    {"QryGnInfsc",
     "DtsPGnInfsc",
     "SELECT COD_SECC, NOM_SECC\nFROM GN_INFSC\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n(COD_SECC = :P_COD_SECC)\n",
     {{"P_COD_EMPR", SI}, {"P_COD_SECC", FieldType::Text}},
     {{"COD_SECC", 10}, {"NOM_SECC", 40}}},
    {"QryGnEmpre",
     "DtsPGnEmpre",
     "SELECT COD_EMPR, NOM_EMPR\nFROM GN_EMPRE\nWHERE (COD_EMPR = :P_COD_EMPR)\n",
     {{"P_COD_EMPR", SI}},
     {{"COD_EMPR", 0}, {"NOM_EMPR", 80}}},
    {"QryNmEntid",
     "DtsPNmEntid",
     "SELECT NIT_ENTI, NOM_ENTI\nFROM NM_ENTID\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n(COD_SUCU = 0) AND\n"
     "(TIP_ENTI = :P_TIP_ENTI) AND\n(COD_ENTI = :P_COD_ENTI)\n",
     {{"P_COD_EMPR", SI}, {"P_TIP_ENTI", FieldType::Text}, {"P_COD_ENTI", SI}},
     {{"NIT_ENTI", 0}, {"NOM_ENTI", 40}}},
    {"QryGnTerce",
     "DtsPGnTerce",
     "SELECT COD_TERC, NOM_TERC, APE_TERC\nFROM GN_TERCE\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n(COD_TERC = "
     ":P_COD_TERC)\n",
     {{"P_COD_EMPR", SI}, {"P_COD_TERC", FieldType::Double}},
     {{"COD_TERC", 0}, {"NOM_TERC", 40}, {"APE_TERC", 40}}},
    {"QryNmNccon",
     "DtsPNmNccon",
     "SELECT COD_CONT, NOM_CONT, CAM_RELA\nFROM NM_NCCON\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n"
     "               CAM_RELA IN('COD_TNOM','COD_GAST','COD_CCOS',\n"
     "                                        'COD_GPRO') AND\n"
     "               (COD_CONT = :P_COD_CONT)\n",
     {{"P_COD_EMPR", SI}, {"P_COD_CONT", SI}},
     {{"COD_CONT", 0}, {"NOM_CONT", 40}, {"CAM_RELA", 8}}},
};

// Decodes as UTF-8 because the tables hold accented letters: read as Latin-1, the "ó" of
// "Operación" would become two characters and the label would not match.
QString q(const char* s)
{
    return QString::fromUtf8(s);
}

// Reads one column of every row as text, so numeric codes and names can both be compared with a
// string list. The column is a position in the field list and must exist; a list without rows
// gives an empty result.
QStringList rowsOf(DataSet& list, int column)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.valueAt(r, *list.fields()[column]).toString();
    return out;
}

} // namespace

TEST(DataModuleDefinition, recordFieldsInOrderWithTypesLabelsAndKeys)
{
    TDtmNmECoPr dm(nullptr);
    const auto& fields = dm.QryNmECoPr->fields();
    // Has to stop the test on a mismatch: the loop runs to the module's field count and would read
    // past the end of the table if the module had more fields.
    ASSERT_EQ(fields.size(), int(std::size(kRecordFields)));
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& d = kRecordFields[i];
        const Field& f = *fields[i];
        SCOPED_TRACE(d.name);
        EXPECT_EQ(f.fieldName(), q(d.name));
        // Object names join the data set's name and the field's, as in QryNmECoPrCOD_CONT.
        // Searches by name under the module depend on this form.
        EXPECT_EQ(f.objectName(), QStringLiteral("QryNmECoPr") + q(d.name));
        EXPECT_EQ(f.dataType(), d.type);
        EXPECT_EQ(f.size(), d.size);
        EXPECT_EQ(f.displayLabel(), q(d.label));
        EXPECT_EQ(f.isKey(), d.key);
        EXPECT_EQ(f.kind(), d.kind);
        // Holds for the key fields too: the field definitions themselves demand no value.
        EXPECT_FALSE(f.isRequired());
        // The record's identity is carried, never shown.
        const bool identity = q(d.name) == QLatin1String("IDE_ECPR");
        EXPECT_EQ(f.isIdentity(), identity);
        EXPECT_EQ(f.isVisible(), !identity);
    }
    // Compares pointers, not names: the module's members must be the very objects in the data
    // set's field list, or a value set through one would not be seen through the other.
    EXPECT_EQ(dm.QryNmECoPrCOD_CONT, dm.QryNmECoPr->findField(QStringLiteral("COD_CONT")));
    EXPECT_EQ(dm.QryNmECoPrDtfNmbSecc, dm.QryNmECoPr->findField(QStringLiteral("DtfNmbSecc")));
}

TEST(DataModuleDefinition, recordDataSetSettings)
{
    TDtmNmECoPr dm(nullptr);
    EXPECT_EQ(dm.objectName(), QStringLiteral("DtmNmECoPr"));
    EXPECT_EQ(dm.QryNmECoPr->providerName(), QStringLiteral("DtsPNmECoPr"));
    // The same statement is held in two forms: the command text ends in a line feed, while SQL is
    // a list of lines without one.
    EXPECT_EQ(dm.QryNmECoPr->commandText(), QStringLiteral("SELECT * FROM NM_ECOPR\n"));
    EXPECT_EQ(dm.QryNmECoPr->SQL, QStringList{QStringLiteral("SELECT * FROM NM_ECOPR")});
    EXPECT_EQ(dm.QryNmECoPr->SMainTable, QStringLiteral("NM_ECOPR"));
    EXPECT_TRUE(dm.QryNmECoPr->SAuditFields);
    EXPECT_EQ(dm.QryNmECoPr->Company, 0);
    // A new module has no company parameter. Whoever opens the records adds COD_EMPR first, as
    // openRecords in the fixture does.
    EXPECT_EQ(dm.QryNmECoPr->params().count(), 0);
}

TEST(DataModuleDefinition, lookupDataSetsWithTheirStatementsParamsAndFields)
{
    TDtmNmECoPr dm(nullptr);
    for (const LookupDef& d : kLookups) {
        SCOPED_TRACE(d.dataSet);
        auto* ds = dm.findChild<ClientDataSet*>(q(d.dataSet));
        // Asserted, since everything below dereferences the data set.
        ASSERT_NE(ds, nullptr);
        EXPECT_EQ(ds->providerName(), q(d.provider));
        EXPECT_EQ(ds->commandText(), q(d.statement));
        // Joining the lines puts a line feed between them but not after the last, hence the extra
        // one. The three lines of QryGnEmpre get two from the join and one here, which makes the
        // three in its expected statement.
        EXPECT_EQ(ds->SQL.join(u'\n') + u'\n', q(d.statement));
        EXPECT_TRUE(ds->SAuditFields);
        EXPECT_EQ(ds->Company, 0);
        // Only the record data set names a main table; the lookups leave it empty although they do
        // have audit fields switched on.
        EXPECT_TRUE(ds->SMainTable.isEmpty());
        // The counts are asserted before each loop because both sides are then read by index.
        ASSERT_EQ(ds->params().count(), d.params.size());
        for (int i = 0; i < d.params.size(); ++i) {
            EXPECT_EQ(ds->params().at(i).name(), q(d.params[i].first));
            EXPECT_EQ(ds->params().at(i).dataType(), d.params[i].second);
        }
        ASSERT_EQ(ds->fields().size(), d.fields.size());
        for (int i = 0; i < d.fields.size(); ++i) {
            EXPECT_EQ(ds->fields()[i]->objectName(), q(d.dataSet) + q(d.fields[i].first));
            EXPECT_EQ(ds->fields()[i]->size(), d.fields[i].second);
        }
        EXPECT_FALSE(ds->isActive());
    }
}

// The related code list has no fixed statement, parameters or fields because they depend on the
// kind of the accounting code. With code 20, for example, the text sent reads cod_tnom and
// nom_tnom from nm_tnomi.
TEST(DataModuleDefinition, relatedCodeListAndCompanyRecordHaveNoStatementOfTheirOwn)
{
    TDtmNmECoPr dm(nullptr);
    EXPECT_EQ(dm.QryCamRela->providerName(), QStringLiteral("DtsPCamRela"));
    EXPECT_TRUE(dm.QryCamRela->commandText().isEmpty());
    EXPECT_EQ(dm.QryCamRela->params().count(), 0);
    EXPECT_TRUE(dm.QryCamRela->fields().isEmpty());

    // Easily confused with QryGnEmpre: this one uses the provider DtsGnEmpre, without the P, and
    // its parameter is PSM_COD_EMPR instead of P_COD_EMPR.
    EXPECT_EQ(dm.QryGnEmpre2->providerName(), QStringLiteral("DtsGnEmpre"));
    EXPECT_TRUE(dm.QryGnEmpre2->commandText().isEmpty());
    ASSERT_EQ(dm.QryGnEmpre2->params().count(), 1);
    EXPECT_EQ(dm.QryGnEmpre2->params().at(0).name(), QStringLiteral("PSM_COD_EMPR"));
    EXPECT_EQ(dm.QryGnEmpre2->params().at(0).dataType(), FieldType::SmallInt);
    // Pairs of field name and whether a value is required, in the order of the data set.
    const QList<QPair<QString, bool>> fields = {
        {QStringLiteral("COD_EMPR"), true},  {QStringLiteral("INI_EMPR"), true}, {QStringLiteral("NOM_EMPR"), true},
        {QStringLiteral("BMP_REPO"), false}, {QStringLiteral("NIT_EMPR"), true}, {QStringLiteral("PAI_EMPR"), false}};
    ASSERT_EQ(dm.QryGnEmpre2->fields().size(), fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(dm.QryGnEmpre2->fields()[i]->fieldName(), fields[i].first);
        EXPECT_EQ(dm.QryGnEmpre2->fields()[i]->isRequired(), fields[i].second);
    }
    // Position 3 is BMP_REPO, as the loop above has just established.
    EXPECT_EQ(dm.QryGnEmpre2->fields()[3]->dataType(), FieldType::Blob);
}

// No connection is given to the module here, so the rows must come from its construction and not
// from a server. In each list column 0 is the code and column 1 the name.
TEST(DataModuleDefinition, codeListsHoldTheirRowsInOrderFromCreation)
{
    TDtmNmECoPr dm(nullptr);
    ASSERT_TRUE(dm.CdsTipCuen->isActive() && dm.CdsMedioPago->isActive() && dm.CdsTipExpe->isActive());
    EXPECT_EQ(rowsOf(*dm.CdsTipCuen, 0), (QStringList{QStringLiteral("AHR"), QStringLiteral("CRR")}));
    EXPECT_EQ(rowsOf(*dm.CdsTipCuen, 1), (QStringList{QStringLiteral("Ahorros"), QStringLiteral("Corriente")}));
    // The order is not alphabetical, EF comes last, so sorting the list would fail here.
    EXPECT_EQ(rowsOf(*dm.CdsMedioPago, 0),
              (QStringList{QStringLiteral("AC"), QStringLiteral("CH"), QStringLiteral("GR"), QStringLiteral("TT"),
                           QStringLiteral("EF")}));
    EXPECT_EQ(rowsOf(*dm.CdsMedioPago, 1),
              (QStringList{QStringLiteral("Abono a Cuenta"), QStringLiteral("Cheque"), QStringLiteral("Giro"),
                           QStringLiteral("Transferencia"), QStringLiteral("Efectivo")}));
    // The position gives the code: "Congreso" is 1 and the last entry 15. The mixed case and the
    // double blanks, as before "- DGPN", belong to the expected text and must not be tidied.
    const QStringList issuers = {
        QStringLiteral("Congreso"),
        QStringLiteral("Gobierno Nacional"),
        QStringLiteral("Dirección General de Presupuesto Público Nacional  - DGPN"),
        QStringLiteral("CONFIS"),
        QStringLiteral("Dependencia interna"),
        QStringLiteral("ORGANO JUDICIAL"),
        QStringLiteral("DNP - DEPARTAMENTO NACIONAL DE PLANEACION"),
        QStringLiteral("DGPTN - DIRECCION GENERAL DE CREDITO PUBLICO Y TESORO NACIONAL"),
        QStringLiteral("GOBIERNO DISTRITAL"),
        QStringLiteral("GOBIERNO LOCAL"),
        QStringLiteral("ENTIDAD"),
        QStringLiteral("CGN - CONTADURÍA GENERAL DE LA NACIÓN"),
        QStringLiteral("CGR - CONTRALORÍA GENERAL DE LA REPÚBLICA"),
        QStringLiteral("ORGANO RECTOR"),
        QStringLiteral("USUARIO PERFIL  GESTIÓN CONTABLE"),
    };
    EXPECT_EQ(rowsOf(*dm.CdsTipExpe, 1), issuers);
    const QStringList codes = rowsOf(*dm.CdsTipExpe, 0);
    // Asserted because the loop reads 15 entries. The codes are plain numbers as text, "1" and not
    // "01".
    ASSERT_EQ(codes.size(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(codes[i], QString::number(i + 1));

    struct ListDef {
        DataSet* list;
        const char* source;
        QList<QPair<const char*, int>> widths;
    };
    // Each list must also be reachable through its own data source, which has to point at that
    // same list object.
    for (const ListDef& l : {ListDef{dm.CdsTipCuen, "DtsTipCuen", {{"TIP_CUEN", 3}, {"NOM_TCUE", 9}}},
                             ListDef{dm.CdsMedioPago, "DtsMedioPago", {{"COD_MPAG", 2}, {"NOM_MPAG", 14}}},
                             ListDef{dm.CdsTipExpe, "DtsTipExpe", {{"COD_TEXP", 2}, {"NOM_TEXP", 64}}}}) {
        auto* source = dm.findChild<DataSource*>(q(l.source));
        ASSERT_NE(source, nullptr) << l.source;
        EXPECT_EQ(source->dataSet(), l.list);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(l.list->fields()[i]->fieldName(), q(l.widths[i].first));
            EXPECT_EQ(l.list->fields()[i]->displayWidth(), l.widths[i].second) << l.widths[i].first;
        }
    }
    // Size and display width are separate: NOM_TCUE can hold 16 characters but is shown 9 wide,
    // the length of "Corriente"; NOM_MPAG holds 20 and shows 14, the length of "Abono a Cuenta".
    EXPECT_EQ(dm.CdsTipCuen->fields()[1]->size(), 16);
    EXPECT_EQ(dm.CdsMedioPago->fields()[1]->size(), 20);
}

// Both modules are alive at once. If the rows were kept in common and added on each creation, the
// second would count 30, 10 and 4.
TEST(DataModuleDefinition, secondCreationStartsFromItsOwnLists)
{
    TDtmNmECoPr first(nullptr);
    TDtmNmECoPr second(nullptr);
    EXPECT_EQ(second.CdsTipExpe->recordCount(), 15);
    EXPECT_EQ(second.CdsMedioPago->recordCount(), 5);
    EXPECT_EQ(second.CdsTipCuen->recordCount(), 2);
}

TEST(DataModuleDefinition, isFoundByNameUnderItsOwner)
{
    QObject owner;
    // Must be on the heap: a QObject deletes its children when it is destroyed.
    auto* dm = new TDtmNmECoPr(&owner); // owned by `owner`
    EXPECT_EQ(owner.findChild<QObject*>(QStringLiteral("DtmNmECoPr")), dm);
    // The search goes down through all levels, so fields are found as well as the data sets and
    // data sources.
    for (const char* name :
         {"QryNmECoPr", "QryGnInfsc", "QryGnEmpre", "QryNmEntid", "QryGnTerce", "QryNmNccon", "QryCamRela",
          "QryGnEmpre2", "CdsTipCuen", "CdsMedioPago", "CdsTipExpe", "DtsTipCuen", "DtsMedioPago", "DtsTipExpe",
          "QryNmECoPrCOD_CONT", "QryNmECoPrDtfNmbSecc", "QryNmEntidNOM_ENTI"})
        EXPECT_NE(dm->findChild<QObject*>(q(name)), nullptr) << name;
}

TEST(DataModuleDefinition, startsWithoutKindAndWithEveryServerDataSetClosed)
{
    TDtmNmECoPr dm(nullptr);
    EXPECT_TRUE(dm.gStTabRela().isEmpty());
    EXPECT_TRUE(dm.gStCamRela().isEmpty());
    EXPECT_TRUE(dm.gStNomRela().isEmpty());
    // An invalid variant means no related code at all, which is different from a code of 0 or an
    // empty text.
    EXPECT_FALSE(dm.gVrCamVRel().isValid());
    EXPECT_EQ(dm.relatedFieldCaption(), QStringLiteral("Campo Relacionado"));
    // Covers only data sets of type ClientDataSet. The three code lists are open from creation, so
    // they must not be of that type, or this loop would fail on them.
    for (ClientDataSet* ds : dm.findChildren<ClientDataSet*>())
        EXPECT_FALSE(ds->isActive()) << qPrintable(ds->objectName());
}

TEST(DataModuleDefinition, everyServerDataSetUsesTheScreensConnection)
{
    TDtmNmECoPr dm(nullptr);
    Connection connection(nullptr, QStringLiteral("DCOMCnction"));
    dm.setRemoteServer(&connection);
    const QList<ClientDataSet*> all = dm.findChildren<ClientDataSet*>();
    // Guards the loop, which would pass on an empty list. The eight are the records, the five
    // lookups, QryCamRela and QryGnEmpre2.
    EXPECT_EQ(all.size(), 8);
    for (ClientDataSet* ds : all)
        EXPECT_EQ(ds->remoteServer(), &connection) << qPrintable(ds->objectName());
}

// The lookup fields on the code lists and on the screen's company list.
TEST_F(DataModuleTest, lookupFieldsShowListNamesAndNothingForUnknownCodes)
{
    // The first three members are written to the record, the last three are the names expected for
    // them.
    struct Case {
        QVariant tipExdr;
        const char* tipCuen;
        QVariant medPago;
        const char* issuer;
        const char* accountType;
        const char* payment;
    };
    // Issuer codes run from 1 to 15, so the cases take both ends and the values just outside, 0
    // and 16. The last record has no means of payment at all, unlike "ZZ", which is merely not in
    // the list.
    const Case cases[] = {
        {1, "AHR", QStringLiteral("EF"), "Congreso", "Ahorros", "Efectivo"},
        {15, "CRR", QStringLiteral("AC"), "USUARIO PERFIL  GESTIÓN CONTABLE", "Corriente", "Abono a Cuenta"},
        {0, "XYZ", QStringLiteral("ZZ"), "", "", ""},
        {16, "CRR", QVariant(), "", "Corriente", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        EcoprRow r;
        // The account number is part of the key and keeps the records apart. Row i is later read
        // as case i, so the records must come back in this order; with ten cases, "cuenta-10"
        // would sort before "cuenta-2".
        r.cuen = QStringLiteral("cuenta-%1").arg(++n);
        r.tipExdr = c.tipExdr;
        r.tipCuen = q(c.tipCuen);
        r.medPago = c.medPago;
        addRow(r);
    }
    openRecords();
    ASSERT_EQ(dm->QryNmECoPr->recordCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        // A null name also reads as an empty string here, so the test does not tell the two apart.
        EXPECT_EQ(dm->QryNmECoPr->valueAt(i, *dm->QryNmECoPrDtfNmbTxdr).toString(), q(cases[i].issuer));
        EXPECT_EQ(dm->QryNmECoPr->valueAt(i, *dm->QryNmECoPrDtfTipCuen).toString(), q(cases[i].accountType));
        EXPECT_EQ(dm->QryNmECoPr->valueAt(i, *dm->QryNmECoPrDtfMedPago).toString(), q(cases[i].payment));
    }
}

TEST_F(DataModuleTest, companyNameComesFromTheScreensCompanyList)
{
    addRow({});
    openRecords();
    EXPECT_TRUE(dm->QryNmECoPrDtfNmbEmpresa->isNull()) << "no company list yet";

    // Plays the screen's company list. Values are set by position below, so the code has to stay
    // the first field and the name the second.
    MemDataSet companies(nullptr, QStringLiteral("CdsGnEmpre"));
    companies.addField(QStringLiteral("COD_EMPR"), FieldType::SmallInt);
    companies.addField(QStringLiteral("NOM_EMPR"), FieldType::FixedText, 80);
    companies.open();
    // Company 70 comes first so that a lookup taking the first row would show "OTRA"; the record
    // belongs to 71.
    for (const auto& [code, name] : {std::pair{70, "OTRA"}, std::pair{71, "EMPRESA SETENTA UNO"}}) {
        companies.append();
        companies.fields()[0]->setValue(code);
        companies.fields()[1]->setValue(q(name));
        companies.post();
    }
    dm->setCompanyList(&companies);
    // Nothing is reopened in between: handing over the list must itself bring the name of the
    // current record up to date.
    EXPECT_EQ(dm->QryNmECoPrDtfNmbEmpresa->displayText(), QStringLiteral("EMPRESA SETENTA UNO"));
    // The list is local to this test while the module lives on until TearDown, so it is taken away
    // before it goes out of scope.
    dm->setCompanyList(nullptr);
    EXPECT_TRUE(dm->QryNmECoPrDtfNmbEmpresa->isNull());
}
