// The names shown beside the codes, as a grid row or the record being
// edited reads them.
#include "tests/data/DataModuleFixture.h"

using namespace zorvik;
using namespace nmecopr::test;

namespace {

struct Names {
    QString secc, camRela, enti, pila, contab;
};

} // namespace

class DisplayNamesTest : public DataModuleTest {
protected:
    Names namesOfCurrent() const
    {
        return {text(dm->QryNmECoPrDtfNmbSecc), text(dm->QryNmECoPrDtfNmbCamRela), text(dm->QryNmECoPrDtfNmbEnti),
                dm->QryNmECoPrDtfNmbPila->asString(), text(dm->QryNmECoPrDtfNmbContab)};
    }
    // A new record with the values of `set`, fields not named left null.
    void newRecord(const QList<QPair<const char*, QVariant>>& set)
    {
        dm->QryNmECoPr->append();
        for (const auto& [name, value] : set)
            dm->QryNmECoPr->fieldByName(QString::fromLatin1(name)).setValue(value);
    }
};

// Records as the grid reads them: the names of each, from the server.
TEST_F(DisplayNamesTest, storedRecordsShowTheNamesOfTheirCodes)
{
    struct Case {
        const char* what;
        EcoprRow row;
        Names names;
    };
    auto row = [](auto&& change) {
        EcoprRow r;
        change(r);
        return r;
    };
    const Case cases[] = {
        {"branch level, everything found",
         row([](EcoprRow& r) { r.pila = 830500.0; }),
         {QStringLiteral("SECCIONAL NORTE"), QStringLiteral("CENTRO ADMINISTRATIVO"), QStringLiteral("BANCO DE PRUEBA"),
          QStringLiteral("JUAN CARLOS PEREZ GOMEZ"), QStringLiteral("CONTABILIZACION CENTROS")}},
        {"company level shows the current company",
         row([](EcoprRow& r) {
             r.tipEcpr = QStringLiteral("E");
             r.secc = QStringLiteral("71");
         }),
         {QStringLiteral("EMPRESA SETENTA Y UNO S.A."), QStringLiteral("CENTRO ADMINISTRATIVO"),
          QStringLiteral("BANCO DE PRUEBA"), QString(), QStringLiteral("CONTABILIZACION CENTROS")}},
        {"company level whatever the branch code",
         row([](EcoprRow& r) {
             r.tipEcpr = QStringLiteral("E");
             r.secc = QStringLiteral("99");
         }),
         {QStringLiteral("EMPRESA SETENTA Y UNO S.A."), QStringLiteral("CENTRO ADMINISTRATIVO"),
          QStringLiteral("BANCO DE PRUEBA"), QString(), QStringLiteral("CONTABILIZACION CENTROS")}},
        {"unknown branch, entity of another type, unknown operator",
         row([](EcoprRow& r) {
             r.secc = QStringLiteral("99");
             r.tipEnti = QStringLiteral("CAJ");
             r.pila = 1.0;
         }),
         {QString(), QStringLiteral("CENTRO ADMINISTRATIVO"), QString(), QStringLiteral(" "),
          QStringLiteral("CONTABILIZACION CENTROS")}},
        {"related code not in the list of its kind",
         row([](EcoprRow& r) { r.ccos = 99; }),
         {QStringLiteral("SECCIONAL NORTE"), QString(), QStringLiteral("BANCO DE PRUEBA"), QString(),
          QStringLiteral("CONTABILIZACION CENTROS")}},
        // Codes 1, 2 and 5 are in other kinds' lists too: each record is named
        // in its own accounting code's kind, whatever kind is in force.
        {"payroll class whose code is also a cost centre",
         row([](EcoprRow& r) {
             r.cont = 20;
             r.ccos = 2;
         }),
         {QStringLiteral("SECCIONAL NORTE"), QStringLiteral("NOMINA QUINCENAL"), QStringLiteral("BANCO DE PRUEBA"),
          QString(), QStringLiteral("CONTABILIZACION NOMINA")}},
        {"expense",
         row([](EcoprRow& r) {
             r.cont = 30;
             r.ccos = 5;
         }),
         {QStringLiteral("SECCIONAL NORTE"), QStringLiteral("GASTO DE PERSONAL"), QStringLiteral("BANCO DE PRUEBA"),
          QString(), QStringLiteral("CONTABILIZACION GASTOS")}},
        {"prototype group",
         row([](EcoprRow& r) {
             r.cont = 40;
             r.ccos = 6;
         }),
         {QStringLiteral("SECCIONAL NORTE"), QStringLiteral("PROTOTIPO GENERAL"), QStringLiteral("BANCO DE PRUEBA"),
          QString(), QStringLiteral("CONTABILIZACION PROTOTIPOS")}},
        {"code only in another kind's list",
         row([](EcoprRow& r) {
             r.cont = 20;
             r.ccos = 5;
         }),
         {QStringLiteral("SECCIONAL NORTE"), QString(), QStringLiteral("BANCO DE PRUEBA"), QString(),
          QStringLiteral("CONTABILIZACION NOMINA")}},
        {"accounting code of a fifth kind",
         row([](EcoprRow& r) { r.cont = 50; }),
         {QStringLiteral("SECCIONAL NORTE"), QString(), QStringLiteral("BANCO DE PRUEBA"), QString(), QString()}},
        {"other level",
         row([](EcoprRow& r) { r.tipEcpr = QStringLiteral("X"); }),
         {QString(), QStringLiteral("CENTRO ADMINISTRATIVO"), QStringLiteral("BANCO DE PRUEBA"), QString(),
          QStringLiteral("CONTABILIZACION CENTROS")}},
    };
    int n = 0;
    for (const Case& c : cases) {
        EcoprRow r = c.row;
        r.cuen = QStringLiteral("%1").arg(++n, 3, 10, QLatin1Char('0'));
        addRow(r);
    }
    dm->ValidarCampoRelacionado(20); // payroll classes in force, whichever row comes first
    openRecords();
    ASSERT_EQ(dm->QryNmECoPr->recordCount(), int(std::size(cases)));
    std::map<QString, int> order; // the server returns the rows in its own order
    for (int i = 0; i < dm->QryNmECoPr->recordCount(); ++i)
        order[dm->QryNmECoPr->valueAt(i, *dm->QryNmECoPrCOD_CUEN).toString().trimmed()] = i;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        dm->QryNmECoPr->moveTo(order.at(QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'))));
        const Names got = namesOfCurrent();
        EXPECT_EQ(got.secc, c.names.secc);
        EXPECT_EQ(got.camRela, c.names.camRela);
        EXPECT_EQ(got.enti, c.names.enti);
        EXPECT_EQ(got.pila, c.names.pila);
        EXPECT_EQ(got.contab, c.names.contab);
    }
    EXPECT_EQ(dm->gStCamRela(), QStringLiteral("cod_tnom")) << "naming the records resolves nothing";
}

// Null codes, which a stored record cannot hold, on the record being inserted.
TEST_F(DisplayNamesTest, nullCodesShowNoName)
{
    openRecords();
    struct Case {
        const char* what;
        QList<QPair<const char*, QVariant>> set;
        Names names;
    };
    const QString ban = QStringLiteral("BAN");
    const QString s = QStringLiteral("S");
    const Case cases[] = {
        {"entity without type", {{"COD_ENTI", 7}, {"TIP_ENTI", QVariant()}}, {}},
        {"type without entity", {{"TIP_ENTI", ban}}, {}},
        {"branch code null at company level", {{"TIP_ECPR", QStringLiteral("E")}, {"COD_SECC", QVariant()}}, {}},
        {"related code null",
         {{"COD_CONT", 10}},
         {QString(), QString(), QString(), QString(), QStringLiteral("CONTABILIZACION CENTROS")}},
        {"related code without accounting code", {{"COD_CCOS", 1}}, {}},
        {"everything",
         {{"TIP_ECPR", s},
          {"COD_SECC", QStringLiteral("01")},
          {"COD_CONT", 30},
          {"COD_CCOS", 5},
          {"COD_ENTI", 7},
          {"COD_PILA", 830500.0}},
         {QStringLiteral("SECCIONAL NORTE"), QStringLiteral("GASTO DE PERSONAL"), QStringLiteral("BANCO DE PRUEBA"),
          QStringLiteral("JUAN CARLOS PEREZ GOMEZ"), QStringLiteral("CONTABILIZACION GASTOS")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newRecord(c.set);
        const Names got = namesOfCurrent();
        EXPECT_EQ(got.secc, c.names.secc);
        EXPECT_EQ(got.camRela, c.names.camRela);
        EXPECT_EQ(got.enti, c.names.enti);
        EXPECT_EQ(got.pila, c.names.pila);
        EXPECT_EQ(got.contab, c.names.contab);
        dm->QryNmECoPr->cancel();
    }
}

TEST_F(DisplayNamesTest, namesLongerThanTheirFieldAreCut)
{
    EcoprRow r;
    r.pila = 830600.0; // 40 + 1 + 40 characters
    addRow(r);
    openRecords();
    EXPECT_EQ(dm->QryNmECoPrDtfNmbPila->asString(),
              QString(40, QLatin1Char('N')) + QLatin1Char(' ') + QString(39, QLatin1Char('A')));
}

// Nothing is cached but the related codes: every record asks again for its
// other names, all of them in one statement; the kind of an accounting code
// comes with its name, and each kind's list is read once per company until
// the records are opened again.
TEST_F(DisplayNamesTest, onlyTheRelatedCodesAreKept)
{
    const int conts[] = {10, 20, 30, 40, 11, 20};
    const int ccos[] = {1, 2, 5, 6, 2, 1};
    for (int i = 0; i < int(std::size(conts)); ++i) {
        EcoprRow r;
        r.cuen = QStringLiteral("c%1").arg(i);
        r.pila = 830500.0;
        r.cont = conts[i];
        r.ccos = ccos[i];
        addRow(r);
    }
    const int n = int(std::size(conts));
    probe->resetCounts();
    openRecords();
    for (int i = 0; i < n; ++i)
        dm->QryNmECoPr->valueAt(i, *dm->QryNmECoPrDtfNmbSecc);
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPNmEntid")), n) << "one statement a record";
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPGnTerce")), 0);
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPGnInfsc")), 0);
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPNmNccon")), 1) << "the first resolution of the kind";
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPCamRela")), 4) << "one list per kind";

    // A record already calculated is not calculated again when shown again.
    probe->resetCounts();
    dm->QryNmECoPr->moveTo(3);
    dm->QryNmECoPr->moveTo(0);
    EXPECT_EQ(probe->totalFetches(), 0);

    // Re-reading the records calculates them anew, from lists read anew.
    probe->resetCounts();
    dm->QryNmECoPr->refresh();
    for (int i = 0; i < n; ++i)
        dm->QryNmECoPr->valueAt(i, *dm->QryNmECoPrDtfNmbSecc);
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPCamRela")), 4);
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPNmEntid")), n);

    // Opening them again reads the lists anew, once per kind.
    db->exec(QStringLiteral("UPDATE nm_gacon SET nom_gast = ? WHERE cod_gast = 5"),
             {QStringLiteral("GASTO RENOMBRADO")});
    openRecords();
    probe->resetCounts();
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << dm->QryNmECoPr->valueAt(i, *dm->QryNmECoPrDtfNmbCamRela).toString().trimmed();
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPCamRela")), 4 - 1)
        << "the first record's kind was read on opening";
    EXPECT_TRUE(names.contains(QStringLiteral("GASTO RENOMBRADO"))) << names.join(u',').toStdString();
}

TEST_F(DisplayNamesTest, listIsReadAgainForAnotherCompany)
{
    addRow({});
    EcoprRow other;
    other.empr = 72;
    other.enti = 11;
    addRow(other);
    openRecords(71);
    EXPECT_EQ(text(dm->QryNmECoPrDtfNmbCamRela), QStringLiteral("CENTRO ADMINISTRATIVO"));
    probe->resetCounts();
    openRecords(72);
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPCamRela")), 1);
    EXPECT_EQ(text(dm->QryNmECoPrDtfNmbCamRela), QStringLiteral("CENTRO DE LA 72"));
    EXPECT_EQ(text(dm->QryNmECoPrDtfNmbSecc), QStringLiteral("SECCIONAL DE LA OTRA EMPRESA"));
    EXPECT_EQ(text(dm->QryNmECoPrDtfNmbEnti), QStringLiteral("BANCO DE LA OTRA EMPRESA"));
}

TEST_F(DisplayNamesTest, companyWithoutCodesOfTheKindIsNotReadForEveryRecord)
{
    for (int i = 0; i < 3; ++i) {
        EcoprRow r;
        r.cuen = QStringLiteral("c%1").arg(i);
        r.cont = 40; // prototype groups
        r.ccos = 6;
        addRow(r);
    }
    db->exec(QStringLiteral("DELETE FROM nm_gprot"));
    probe->resetCounts();
    openRecords();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(dm->QryNmECoPr->valueAt(i, *dm->QryNmECoPrDtfNmbCamRela).isNull());
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPCamRela")), 1);
}

// A code the list kept does not hold may have been added since: the list
// is read again once for it, however often the record is shown again.
TEST_F(DisplayNamesTest, aCodeMissingFromTheListKeptReadsItAgainOnce)
{
    addRow({});
    openRecords();
    ASSERT_EQ(text(dm->QryNmECoPrDtfNmbCamRela), QStringLiteral("CENTRO ADMINISTRATIVO"));
    db->exec(QStringLiteral("INSERT INTO gn_ccost (cod_empr, cod_ccos, nom_ccos) VALUES (71, 9, 'CENTRO NUEVO')"));
    probe->resetCounts();
    dm->QryNmECoPr->edit();
    dm->QryNmECoPrCOD_CCOS->setValue(9);
    EXPECT_EQ(text(dm->QryNmECoPrDtfNmbCamRela), QStringLiteral("CENTRO NUEVO"));
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPCamRela")), 1);

    probe->resetCounts();
    dm->QryNmECoPrCOD_CCOS->setValue(99);
    for (int i = 0; i < 3; ++i)
        dm->QryNmECoPr->recalculate();
    EXPECT_TRUE(text(dm->QryNmECoPrDtfNmbCamRela).isEmpty());
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPCamRela")), 1) << "once for the missing code";

    // A lookup of the kind closed: the list is read anew, with the names stored now.
    db->exec(QStringLiteral("UPDATE gn_ccost SET nom_ccos = 'CENTRO RENOMBRADO' WHERE cod_empr = 71 AND cod_ccos = 9"));
    dm->QryNmECoPrCOD_CCOS->setValue(9);
    EXPECT_EQ(text(dm->QryNmECoPrDtfNmbCamRela), QStringLiteral("CENTRO NUEVO"));
    probe->resetCounts();
    dm->forgetShownNames(true);
    EXPECT_EQ(text(dm->QryNmECoPrDtfNmbCamRela), QStringLiteral("CENTRO RENOMBRADO"));
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPCamRela")), 1);
}

TEST_F(DisplayNamesTest, aResolutionMakesTheNextNameReadTheListAgain)
{
    addRow({});
    openRecords();
    probe->resetCounts();
    dm->QryNmECoPr->edit();
    dm->QryNmECoPrCOD_CONT->setValue(20); // kind changes, related code cleared
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPCamRela")), 0) << "no related code to search";
    dm->QryNmECoPrCOD_CCOS->setValue(2);
    EXPECT_EQ(probe->fetches.value(QStringLiteral("DtsPCamRela")), 1);
    EXPECT_EQ(probe->lastCommand.value(QStringLiteral("DtsPCamRela")),
              QStringLiteral("select cod_empr, cod_tnom, nom_tnom from nm_tnomi where cod_empr = :codempr"));
    EXPECT_EQ(text(dm->QryNmECoPrDtfNmbCamRela), QStringLiteral("NOMINA QUINCENAL"));
    EXPECT_EQ(dm->gVrCamVRel().toInt(), 2);
}

// A server that fails while names are computed (a grid painting its rows)
// leaves those names empty and the record as it was; the user is told once.
TEST_F(DisplayNamesTest, serverFailureDuringCalculationLeavesTheRecordIntact)
{
    for (int i = 0; i < 3; ++i) {
        EcoprRow r;
        r.cuen = QStringLiteral("c%1").arg(i);
        r.pila = 830500.0;
        addRow(r);
    }
    // The names of a record come in one statement: it fails for all of them.
    probe->failing.insert(QStringLiteral("DtsPNmEntid"));
    openRecords();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NO_THROW(dm->QryNmECoPr->valueAt(i, *dm->QryNmECoPrDtfNmbPila));
        for (const zorvik::Field* name :
             {dm->QryNmECoPrDtfNmbPila, dm->QryNmECoPrDtfNmbEnti, dm->QryNmECoPrDtfNmbContab})
            EXPECT_TRUE(dm->QryNmECoPr->valueAt(i, *name).toString().isEmpty()) << name->fieldName().toStdString();
    }
    EXPECT_EQ(dm->QryNmECoPr->state(), DataSetState::Browse);
    EXPECT_EQ(dm->QryNmECoPrCOD_PILA->asFloat(), 830500.0);
    EXPECT_TRUE(messages.isEmpty()) << "not while painting";
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("DtsPNmEntid")));

    // Editing goes on: the assignment is not refused by the failing name.
    dm->QryNmECoPr->edit();
    EXPECT_NO_THROW(dm->QryNmECoPrCAR_GORD->setValue(QStringLiteral("PAGADOR")));
    probe->failing.clear();
    dm->QryNmECoPr->post();
    EXPECT_EQ(dm->QryNmECoPr->state(), DataSetState::Browse);
}

// The deferred message runs from the event loop: a handler that fails to
// show it stops at that boundary, and the next failure is told again.
TEST_F(DisplayNamesTest, aHandlerThatFailsToShowTheDeferredMessageStopsThere)
{
    for (int i = 0; i < 2; ++i) {
        EcoprRow r;
        r.cuen = QStringLiteral("c%1").arg(i);
        addRow(r);
    }
    probe->failing.insert(QStringLiteral("DtsPNmEntid"));
    openRecords();
    zorvik::Application::instance().setMessageHandler([](zorvik::MessageKind, const QString&) -> bool {
        throw zorvik::UserError(QStringLiteral("No se pudo mostrar el mensaje."));
    });
    dm->QryNmECoPr->valueAt(0, *dm->QryNmECoPrDtfNmbEnti);
    EXPECT_NO_THROW(QCoreApplication::processEvents());

    zorvik::Application::instance().setMessageHandler([this](zorvik::MessageKind, const QString& text) {
        messages << text;
        return true;
    });
    dm->QryNmECoPr->valueAt(1, *dm->QryNmECoPrDtfNmbEnti);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("DtsPNmEntid")));
}

// The listings ask for each block's caption while pages are prepared: a
// code already known needs no server, one the server cannot give prints
// no caption, and the user is told once.
TEST_F(DisplayNamesTest, listingCaptionsComeFromTheKnownCodesAndSurviveAFailingServer)
{
    addRow({});
    openRecords();
    probe->failing.insert(QStringLiteral("DtsPNmNccon"));
    QString caption;
    EXPECT_NO_THROW(caption = dm->relatedReportCaptionOf(20));
    EXPECT_TRUE(caption.isEmpty());
    EXPECT_TRUE(dm->relatedReportCaptionOf(30).isEmpty());
    EXPECT_EQ(dm->relatedReportCaptionOf(10), QStringLiteral("Centro de Costo")) << "read when the record was named";
    EXPECT_TRUE(dm->relatedReportCaptionOf(QVariant()).isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("DtsPNmNccon")));

    probe->failing.clear();
    EXPECT_EQ(dm->relatedReportCaptionOf(20), QStringLiteral("Clase de Nómina")) << "a failed read is not remembered";
}
