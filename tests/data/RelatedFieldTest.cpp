// The related-field rule: which kind of code COD_CCOS holds, as the
// accounting code says, and everything that follows the kind.
#include "tests/data/DataModuleFixture.h"

using namespace zorvik;
using namespace nmecopr::test;

namespace {

struct KindCase {
    int codCont;
    const char* caption;
    const char* table;
    const char* codeColumn;
    const char* nameColumn;
    const char* listTitle;
    const char* statement;
};

const KindCase kKinds[] = {
    {20, "Clase de Nómina", "nm_tnomi", "cod_tnom", "nom_tnom", "Lista de Clases de Nómina",
     "select cod_empr, cod_tnom, nom_tnom from nm_tnomi where cod_empr = :codempr"},
    {40, "Grupo de Prototipos", "nm_gprot", "cod_gpro", "nom_gpro", "Lista de Grupo de Prototipos",
     "select cod_empr, cod_gpro, nom_gpro from nm_gprot where cod_empr = :codempr"},
    {10, "Centro de Costos", "gn_ccost", "cod_ccos", "nom_ccos", "Lista de Centros de Costos",
     "select cod_empr, cod_ccos, nom_ccos from gn_ccost where cod_empr = :codempr"},
    {30, "Gasto Contable", "nm_gacon", "cod_gast", "nom_gast", "Lista de Gastos Contable",
     "select cod_empr, cod_gast, nom_gast from nm_gacon where cod_empr = :codempr"},
};

QString q(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST_F(DataModuleTest, eachKindSetsLabelLookupButtonListAndState)
{
    addRow({});
    openRecords();
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.codCont);
        dm->ValidarCampoRelacionado(qint16(k.codCont));
        EXPECT_TRUE(screen.relatedEditsVisible);
        EXPECT_EQ(screen.caption, q(k.caption));
        EXPECT_EQ(dm->relatedFieldCaption(), q(k.caption));
        EXPECT_EQ(dm->gStTabRela(), q(k.table));
        EXPECT_EQ(dm->gStCamRela(), q(k.codeColumn));
        EXPECT_EQ(dm->gStNomRela(), q(k.nameColumn));
        EXPECT_TRUE(screen.lookupVisible);
        EXPECT_EQ(screen.titulo, q(k.listTitle));
        EXPECT_EQ(screen.titulos, (QStringList{QStringLiteral("Código"), QStringLiteral("Nombre")}));
        EXPECT_EQ(screen.variables, QStringList{q(k.codeColumn)});
        EXPECT_EQ(dm->QryCamRela->commandText(), q(k.statement));
        EXPECT_FALSE(dm->QryCamRela->isActive()) << "read again for the next name";
    }
}

// Kind changes in each dataset state: the related code is cleared only when
// the kind changes while the record is being edited or inserted.
TEST_F(DataModuleTest, relatedCodeIsClearedOnlyWhenTheKindChangesDuringEditOrInsert)
{
    struct Case {
        DataSetState state;
        int from, to;
        bool cleared;
    };
    const Case cases[] = {
        {DataSetState::Edit, 10, 20, true},  // centres -> payroll classes
        {DataSetState::Edit, 10, 11, false}, // another code of the same kind
        {DataSetState::Insert, 10, 30, true},  {DataSetState::Insert, 10, 11, false},
        {DataSetState::Browse, 10, 20, false}, // resolved from outside an edit
    };
    addRow({});
    openRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.state) << ": " << c.from << " -> " << c.to);
        dm->ValidarCampoRelacionado(qint16(c.from));
        ASSERT_EQ(dm->gStCamRela(), QStringLiteral("cod_ccos"));
        if (c.state == DataSetState::Browse) {
            dm->ValidarCampoRelacionado(qint16(c.to));
            EXPECT_EQ(dm->QryNmECoPrCOD_CCOS->asInteger(), 1);
            continue;
        }
        if (c.state == DataSetState::Edit)
            dm->QryNmECoPr->edit();
        else
            dm->QryNmECoPr->append();
        dm->QryNmECoPrCOD_CONT->setValue(c.from);
        dm->QryNmECoPrCOD_CCOS->setValue(2);
        dm->QryNmECoPrCOD_CONT->setValue(c.to);
        EXPECT_EQ(dm->QryNmECoPrCOD_CCOS->isNull(), c.cleared);
        dm->QryNmECoPr->cancel();
    }
}

TEST_F(DataModuleTest, sameKindKeepsTheRelatedCodeAndTheKeptList)
{
    addRow({});
    openRecords();
    probe->resetCounts();
    dm->QryNmECoPr->edit();
    dm->QryNmECoPrCOD_CONT->setValue(11);
    EXPECT_EQ(dm->QryNmECoPrCOD_CCOS->asInteger(), 1);
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_ccos"));
    EXPECT_FALSE(dm->QryCamRela->isActive());
    dm->QryNmECoPrCOD_CCOS->setValue(2);
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPCamRela")), 0) << "the company's cost centres were read once";
    EXPECT_EQ(dm->QryNmECoPrDtfNmbCamRela->displayText(), QStringLiteral("CENTRO OPERATIVO"));
}

TEST_F(DataModuleTest, resolutionsThatFindNoKindLeaveTheKindInForce)
{
    addRow({});
    openRecords();
    dm->ValidarCampoRelacionado(30);
    ASSERT_EQ(dm->gStCamRela(), QStringLiteral("cod_gast"));
    dm->QryNmECoPr->edit();

    dm->QryNmECoPrCOD_CONT->clear(); // null resolves nothing
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_gast"));
    // Unknown, of a fifth kind, or of a kind written in lower case: refused
    // by the validation, so the rule does not run.
    for (int code : {999, 50, 51}) {
        EXPECT_THROW(dm->QryNmECoPrCOD_CONT->setValue(code), UserError) << code;
        EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_gast"));
    }
    for (int code : {999, 50, 51}) {
        dm->ValidarCampoRelacionado(qint16(code));
        EXPECT_EQ(screen.caption, QStringLiteral("Gasto Contable")) << code;
    }
}

// After insert, cancel, delete and close the kind is resolved again from the
// current record's accounting code (0 when there is none).
TEST_F(DataModuleTest, datasetEventsResolveTheCurrentRecordsAccountingCode)
{
    addRow({});
    EcoprRow second;
    second.cuen = QStringLiteral("otra");
    second.cont = 20;
    addRow(second);
    openRecords();
    ASSERT_EQ(dm->gStCamRela(), QStringLiteral("cod_ccos")) << "first calculation resolved record 1";

    dm->QryNmECoPr->next(); // moving resolves nothing
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_ccos"));

    dm->QryNmECoPr->edit();
    dm->QryNmECoPr->cancel(); // cancel resolves record 2's code: payroll classes
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_tnom"));

    dm->QryNmECoPr->first();
    dm->QryNmECoPr->append(); // the new record has no code: 0 is resolved, nothing found
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_tnom"));
    dm->QryNmECoPr->cancel(); // back on record 2 (the last one)
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_tnom"));

    dm->QryNmECoPr->first();
    dm->QryNmECoPr->remove(); // record 2 becomes current
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_tnom"));

    // A company with an accounting code 0 of a kind: inserting and closing
    // resolve it.
    db->exec(QStringLiteral("INSERT INTO NM_NCCON VALUES (71, 0, 'CODIGO CERO', 'COD_GAST')"));
    dm->QryNmECoPr->append();
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_gast"));
    dm->QryNmECoPr->cancel();
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_tnom"));
    dm->QryNmECoPr->close();
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_gast"));
}

// The kind follows the record browsed; a record being edited keeps the kind
// its edit resolved, and a record without a kind leaves the kind in force.
TEST_F(DataModuleTest, kindFollowsTheRecordBrowsedNotTheOneEdited)
{
    for (int cont : {10, 20, 30, 40, 50}) {
        EcoprRow r;
        r.cuen = QStringLiteral("cuenta %1").arg(cont);
        r.cont = cont;
        addRow(r);
    }
    openRecords();
    std::map<int, int> rowOf; // accounting code -> row, in the server's order
    for (int i = 0; i < dm->QryNmECoPr->recordCount(); ++i)
        rowOf[dm->QryNmECoPr->valueAt(i, *dm->QryNmECoPrCOD_CONT).toInt()] = i;
    probe->resetCounts();
    struct Step {
        int cont;
        const char* caption;
        const char* codeColumn;
    };
    for (const Step& step : {Step{20, "Clase de Nómina", "cod_tnom"}, Step{40, "Grupo de Prototipos", "cod_gpro"},
                             Step{50, "Grupo de Prototipos", "cod_gpro"}, Step{30, "Gasto Contable", "cod_gast"},
                             Step{10, "Centro de Costos", "cod_ccos"}}) {
        SCOPED_TRACE(step.cont);
        dm->QryNmECoPr->moveTo(rowOf.at(step.cont));
        dm->SeguirCampoRelacionado();
        EXPECT_EQ(screen.caption, q(step.caption));
        EXPECT_EQ(dm->gStCamRela(), q(step.codeColumn));
        EXPECT_EQ(screen.variables, QStringList{dm->gStCamRela()});
        EXPECT_EQ(dm->QryNmECoPrCOD_CCOS->asInteger(), 1) << "browsing clears nothing";
    }
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPNmEntid")), 5 - 1)
        << "the names of the records not shown before; the kinds come with them";
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPNmNccon")), 0);

    dm->QryNmECoPr->moveTo(rowOf.at(20));
    dm->QryNmECoPr->edit();
    dm->QryNmECoPrCOD_CONT->setValue(30); // the edit resolves expenses
    dm->SeguirCampoRelacionado();
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_gast"));
    dm->QryNmECoPr->cancel();
    dm->QryNmECoPr->append();
    dm->SeguirCampoRelacionado();
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_tnom")) << "the kind resolved by the cancel stays";
    dm->QryNmECoPr->cancel();
}

TEST_F(DataModuleTest, withoutScreenTheRuleKeepsItsOwnCaption)
{
    dm->setScreenControls(nullptr);
    addRow({});
    openRecords();
    EXPECT_EQ(dm->relatedFieldCaption(), QStringLiteral("Centro de Costos"));
    EXPECT_EQ(screen.caption, QStringLiteral("Campo Relacionado")) << "detached screen untouched";
}

TEST_F(DataModuleTest, serverErrorWhileResolvingReachesTheCallerAndKeepsTheKind)
{
    addRow({});
    openRecords();
    ASSERT_EQ(dm->gStCamRela(), QStringLiteral("cod_ccos"));
    probe->failing.insert(QStringLiteral("DtsPNmNccon"));
    EXPECT_THROW(dm->ValidarCampoRelacionado(20), UserError);
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_ccos"));
    EXPECT_EQ(screen.caption, QStringLiteral("Centro de Costos"));
}

TEST_F(DataModuleTest, closingAfterTheConnectionWentResolvesNothing)
{
    addRow({});
    openRecords();
    connection.close();
    EXPECT_NO_THROW(dm->QryNmECoPr->close());
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_ccos"));
}
