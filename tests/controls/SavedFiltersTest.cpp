// The stored text of saved filters, and what applying a damaged one does:
// it is refused whole, leaving the records as they were.
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "controls/SavedFilterText.h"
#include "controls/ZFiltrosGuardados.h"
#include "controls/ZSDBQbe.h"
#include "tests/support/FakeServer.h"

#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// Runs f and returns the text of the UserError it throws, or an empty string if it throws none. An
// exception of another type passes through and fails the test.
QString refusal(const std::function<void()>& f)
{
    try {
        f();
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

TEST(SavedFilterText, criteriaComeBackAsTheyWereSaved)
{
    // The values hold the format's own marks: a tab parts the fields, a line break ends a
    // criterion and a backslash starts an escape. Operator signs inside a value must stay plain
    // text, and an empty value must come back as a criterion, not be dropped.
    const QList<QbeCriterion> criteria{
        {QStringLiteral("COD_SECC"), QbeOperator::Equal, QStringLiteral("01")},
        {QStringLiteral("NOM_EXDR"), QbeOperator::BeginsWith, QStringLiteral("a\tb\\c\nd = ^ >=")},
        {QStringLiteral("COD_CONT"), QbeOperator::GreaterOrEqual, QStringLiteral("10")},
        {QStringLiteral("COD_CONT"), QbeOperator::LessOrEqual, QString()},
        {QStringLiteral("NOM_EXDR"), QbeOperator::Contains, QStringLiteral("* ~")},
    };
    const QString text = encodeSavedFilter(criteria);
    // Five criteria and the header make six. The line break inside the second value would make it
    // seven if it were not escaped.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 6) << "a header and one line per criterion";
    EXPECT_EQ(decodeSavedFilter(text, QStringLiteral("f")), criteria);
    // With no criteria the text still decodes without error, to an empty list.
    EXPECT_TRUE(decodeSavedFilter(encodeSavedFilter({}), QStringLiteral("f")).isEmpty());
}

TEST(SavedFilterText, aDamagedTextIsRefusedNamingTheFilterAndLine)
{
    // The last field is a part of the message to look for, not the whole of it.
    struct Case {
        const char* what;
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "línea 1: no empieza con \"ZQBE 1\""},
        {"another version", "ZQBE 2\n", "línea 1"},
        {"SQL instead of criteria", "ZQBE 1\nCOD_SECC = '01' OR 1=1\n",
         "línea 2: se esperaban columna, operador y valor"},
        {"a column that is no name", "ZQBE 1\nCOD_SECC;DROP\t=\t1\n",
         "línea 2: \"COD_SECC;DROP\" no es un nombre de columna"},
        {"an unknown operator", "ZQBE 1\nCOD_SECC\t=\t01\nCOD_CONT\t<>\t1\n", "línea 3: operador desconocido \"<>\""},
        {"a bad escape", "ZQBE 1\nCOD_SECC\t=\t0\\x1\n", "línea 2: el valor tiene una secuencia de escape desconocida"},
        {"a cut escape", "ZQBE 1\nCOD_SECC\t=\t01\\\n", "línea 2: el valor tiene una secuencia"},
    };
    for (const Case& c : cases) {
        const QString message =
            refusal([&] { decodeSavedFilter(QString::fromUtf8(c.text), QStringLiteral("Bancos")); });
        // The name passed to decodeSavedFilter is there for the message, so the user learns which
        // filter is damaged.
        EXPECT_TRUE(message.startsWith(QStringLiteral("El filtro guardado \"Bancos\" está dañado")))
            << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << c.what << ": " << message.toStdString();
    }
}

// A record dataset filtered by example, and a saved filter the server holds.
struct Screen {
    // As the members are destroyed in reverse, the saved filters go before the query control they
    // use, and that one goes before its dataset.
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    Connection connection{nullptr, QStringLiteral("DCOMCnction")};
    ClientDataSet records{nullptr, QStringLiteral("CdsNmECoPr")};
    ZSDBQbe qbe{nullptr, QStringLiteral("DBQbe1")};
    ZFiltrosGuardados saved{nullptr, QStringLiteral("TBtnFiltrosGuardados")};

    // Takes the stored text as it is, so a test can supply damaged text as well as encoded
    // criteria.
    explicit Screen(const QString& storedCriteria)
    {
        DataPacket rows;
        rows.columns = {{QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0, true},
                        {QStringLiteral("COD_SECC"), FieldType::FixedText, 10, true}};
        rows.rows = {{1, QStringLiteral("01")}, {1, QStringLiteral("02")}};
        server->packets.insert(QStringLiteral("DtsPNmECoPr"), rows);
        DataPacket filter;
        filter.columns = {{QStringLiteral("COD_USUA"), FieldType::FixedText, 8, true},
                          {QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0, true},
                          {QStringLiteral("NOM_FORM"), FieldType::FixedText, 40, true},
                          {QStringLiteral("NOM_FILT"), FieldType::FixedText, 60, true},
                          {QStringLiteral("CRI_FILT"), FieldType::Text, 0, false}};
        // The one stored filter, "Seccional", belongs to the form name given to Forma below. Its
        // last column holds the text under test.
        filter.rows = {
            {QStringLiteral("ana"), 1, QStringLiteral("FrmNmECoPr"), QStringLiteral("Seccional"), storedCriteria}};
        server->packets.insert(QStringLiteral("DtsPGnFiltr"), filter);
        connection.attach(server);
        records.setRemoteServer(&connection);
        records.setProviderName(QStringLiteral("DtsPNmECoPr"));
        records.SMainTable = QStringLiteral("NM_ECOPR");
        // The dataset's own parameter, expected ahead of the filter's in each fetch of the
        // records.
        records.params().add(QStringLiteral("COD_EMPR"), FieldType::SmallInt).setValue(1);
        records.open();
        qbe.SetDataset(&records);
        // The saved filters are tied to the records only through the query control.
        saved.setQbe(&qbe);
        saved.Forma = QStringLiteral("FrmNmECoPr");
    }
    // The last fetch's parameters as "name=value", in the order sent. Types are left out.
    QStringList lastParams() const
    {
        QStringList out;
        for (const ParamValue& p : server->fetches.last().params)
            out << p.name + QLatin1Char('=') + p.value.toString();
        return out;
    }
};

TEST(ZFiltrosGuardados, aSavedFilterBecomesTheRecordProvidersParams)
{
    Screen s(encodeSavedFilter({{QStringLiteral("COD_SECC"), QbeOperator::BeginsWith, QStringLiteral("0")}}));
    s.saved.aplicar(QStringLiteral("Seccional"));
    // Applying reads the stored filter first and then the records, so the last fetch is the one
    // for the records.
    EXPECT_EQ(s.server->fetches.last().provider, QStringLiteral("DtsPNmECoPr"));
    EXPECT_EQ(s.lastParams(), (QStringList{QStringLiteral("COD_EMPR=1"), QStringLiteral("COD_SECC__LIKE=0")}));
    EXPECT_EQ(s.saved.activo(), QStringLiteral("Seccional"));
}

TEST(ZFiltrosGuardados, aDamagedOrForeignFilterIsRefusedAndChangesNothing)
{
    // The two fail at different stages. The first is refused while decoding, and its good line
    // must not be applied alone. The second decodes well but names a column the records don't
    // have, so it is refused when the criteria are checked against the dataset.
    const QString cases[] = {
        QStringLiteral("ZQBE 1\nCOD_SECC\t^\t0\nCOD_SECC\t~\t1\n"), // a good line, then a bad one
        encodeSavedFilter(
            {{QStringLiteral("NO_EXISTE"), QbeOperator::Equal, QStringLiteral("1")}}), // not a column here
    };
    for (const QString& stored : cases) {
        Screen s(stored);
        // Counted after the records have been opened, so the difference below belongs to aplicar
        // alone.
        const qsizetype fetches = s.server->fetches.size();
        const QString message = refusal([&] { s.saved.aplicar(QStringLiteral("Seccional")); });
        EXPECT_FALSE(message.isEmpty()) << stored.toStdString();
        EXPECT_EQ(s.server->fetches.size(), fetches + 1) << "only the saved filter was read";
        // The records stay open with both rows, and neither the criteria nor the active filter
        // name is set by the failed attempt.
        EXPECT_TRUE(s.records.isActive());
        EXPECT_EQ(s.records.recordCount(), 2);
        EXPECT_TRUE(s.qbe.criteria().isEmpty());
        EXPECT_EQ(s.saved.activo(), QString());
    }
}

} // namespace
