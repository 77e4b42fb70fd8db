// The client dataset against a server double: what it sends, how it binds
// the columns it receives, and what a refused write leaves.
#include "tests/support/FakeClient.h"
#include "tests/support/FakeServer.h"

#include "base/Ugnlibre.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

// The packet the server double answers with: two rows, the key column last. Names are stored
// without padding, 15 characters for "Banco de Bogotá" in a column 40 wide, so the tests can tell
// where padding is added.
DataPacket entities()
{
    DataPacket p;
    p.columns = {{QStringLiteral("NOM_ENTI"), FieldType::FixedText, 40, false},
                 {QStringLiteral("NIT_ENTI"), FieldType::Double, 0, false},
                 {QStringLiteral("COD_ENTI"), FieldType::SmallInt, 0, true}};
    p.rows = {{QStringLiteral("Banco de Bogotá"), 860002964.0, 1}, {QStringLiteral("Bancolombia"), 890903938.0, 7}};
    return p;
}

struct Client : zorvik::test::FakeClient {
    Client()
        : FakeClient(QStringLiteral("QryNmEntid"), QStringLiteral("DtsPNmEntid"), entities())
    {}
};

TEST(ClientDataSet, sendsCommandTextAndTypedParams)
{
    Client c;
    c.ds.setCommandText(QStringLiteral("SELECT NIT_ENTI, NOM_ENTI\nFROM NM_ENTID\n"));
    // The text "3" is converted to the parameter's type when assigned, so what reaches the server
    // is an int, as checked below.
    c.ds.params().add(QStringLiteral("P_COD_EMPR"), FieldType::SmallInt).setValue(QStringLiteral("3"));
    c.ds.params().add(QStringLiteral("P_TIP_ENTI"), FieldType::Text).setAsString(QStringLiteral("BAN"));
    // "tres" has no SmallInt value. The assignment throws before it stores anything, so the 3
    // given above is what the open sends.
    EXPECT_THROW(c.ds.params().paramByName(QStringLiteral("P_COD_EMPR")).setValue(QStringLiteral("tres")), UserError);
    c.ds.open();
    ASSERT_EQ(c.server->fetches.size(), 1);
    const auto& f = c.server->fetches[0];
    EXPECT_EQ(f.provider, QStringLiteral("DtsPNmEntid"));
    EXPECT_EQ(f.commandText, QStringLiteral("SELECT NIT_ENTI, NOM_ENTI\nFROM NM_ENTID\n"));
    ASSERT_EQ(f.params.size(), 2);
    EXPECT_EQ(f.params[0].value.metaType().id(), QMetaType::Int);
    EXPECT_EQ(f.params[0].value.toInt(), 3) << "a refused assignment keeps the previous value";
    EXPECT_EQ(f.params[1].value.toString(), QStringLiteral("BAN"));
}

// Each open sends the params as they are then; what an earlier open sent,
// and someone kept, stays as it was sent.
TEST(ClientDataSet, eachOpenSendsTheParamsAsTheyAreAndLeavesWhatWasSentBefore)
{
    Client c;
    // The same Param is changed between opens, so anything sent that still shared its value would
    // change with it.
    Param& code = c.ds.params().add(QStringLiteral("P_COD_ENTI"), FieldType::SmallInt);
    for (int value : {1, 7, 9}) {
        code.setValue(value);
        // Closing first makes each pass fetch again; on the first pass the dataset is not open yet
        // and the close does nothing harmful. Three passes and the open below give the four
        // fetches expected.
        c.ds.close();
        c.ds.open();
    }
    c.ds.params().add(QStringLiteral("P_TIP_ENTI"), FieldType::Text).setAsString(QStringLiteral("BAN"));
    c.ds.close();
    c.ds.open();
    ASSERT_EQ(c.server->fetches.size(), 4);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(c.server->fetches[i].params.size(), 1);
        // If the fetches shared one parameter list with the dataset, all three would read 9 here
        // instead of 1, 7 and 9.
        EXPECT_EQ(c.server->fetches[i].params[0].value, QVariant(QList<int>{1, 7, 9}[i])) << "open " << i;
    }
    // A parameter added after three opens appears in the fourth fetch only; the earlier ones kept
    // a list of one.
    ASSERT_EQ(c.server->fetches[3].params.size(), 2);
    EXPECT_EQ(c.server->fetches[3].params[0].value, QVariant(9));
    EXPECT_EQ(c.server->fetches[3].params[1].name, QStringLiteral("P_TIP_ENTI"));
    EXPECT_EQ(c.server->fetches[3].params[1].value, QVariant(QStringLiteral("BAN")));
}

TEST(ClientDataSet, takesItsFieldsFromTheColumnsWhenNoneAreDeclared)
{
    Client c;
    c.ds.open();
    ASSERT_EQ(c.ds.fields().size(), 3);
    EXPECT_EQ(c.ds.fields()[0]->fieldName(), QStringLiteral("NOM_ENTI"));
    EXPECT_EQ(c.ds.fields()[0]->size(), 40);
    // The column is NOM_ENTI's neighbour COD_ENTI, asked for in lower case: field names are found
    // whatever their case. The key mark comes from the last member of the column's description.
    EXPECT_TRUE(c.ds.fieldByName("cod_enti").isKey());
    EXPECT_EQ(c.ds.fieldByName("NOM_ENTI").value().toString().size(), 40) << "fixed text reads padded";
    c.ds.close();
    EXPECT_TRUE(c.ds.fields().isEmpty()) << "columns of a closed statement are gone";
}

TEST(ClientDataSet, bindsPersistentFieldsByNameInTheirOwnOrder)
{
    Client c;
    // Two of the three columns, in the opposite order: COD_ENTI is field 0 but column 2. Binding
    // by position would read the bank's name as its code. NIT_ENTI, which no field claims, is no
    // obstacle.
    c.ds.addField(QStringLiteral("COD_ENTI"), FieldType::SmallInt);
    c.ds.addField(QStringLiteral("NOM_ENTI"), FieldType::FixedText, 40);
    for (int pass = 0; pass < 2; ++pass) { // the second open reuses the binding
        c.ds.close();
        c.ds.open();
        EXPECT_EQ(c.ds.fieldByName("COD_ENTI").asInteger(), 1);
        EXPECT_EQ(c.ds.fieldByName("NOM_ENTI").displayText(), QStringLiteral("Banco de Bogotá"));
        c.ds.next();
        EXPECT_EQ(c.ds.fieldByName("COD_ENTI").asInteger(), 7);
    }
    // The opposite mismatch is refused: a declared field that no received column matches makes
    // open() throw an error naming the field, and the dataset is left inactive rather than half
    // open.
    ClientDataSet missing(nullptr, QStringLiteral("QryOtro"));
    missing.setRemoteServer(&c.conn);
    missing.setProviderName(QStringLiteral("DtsPNmEntid"));
    missing.addField(QStringLiteral("TIP_ENTI"), FieldType::FixedText, 3);
    try {
        missing.open();
        ADD_FAILURE() << "a persistent field without a column was accepted";
    } catch (const UserError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TIP_ENTI")));
    }
    EXPECT_FALSE(missing.isActive());
}

// The binding kept from one open to the next is the fields' as well as the
// columns': a field added while the dataset is closed reads its column at
// the next open, though the server sends the same columns.
TEST(ClientDataSet, aFieldAddedBetweenTwoOpensReadsItsColumn)
{
    Client c;
    c.ds.addField(QStringLiteral("NOM_ENTI"), FieldType::FixedText, 40);
    // This open binds a single field to the three columns. The next one receives identical columns
    // but has three fields, so a binding reused because the columns match would leave the two new
    // fields without a column.
    c.ds.open();
    c.ds.close();
    c.ds.addField(QStringLiteral("NIT_ENTI"), FieldType::Double);
    c.ds.addField(QStringLiteral("COD_ENTI"), FieldType::SmallInt);
    c.ds.open();
    EXPECT_EQ(c.ds.fieldByName("NOM_ENTI").displayText(), QStringLiteral("Banco de Bogotá"));
    EXPECT_EQ(c.ds.fieldByName("NIT_ENTI").asFloat(), 860002964.0);
    EXPECT_EQ(c.ds.fieldByName("COD_ENTI").asInteger(), 1);
    // The second row is read as well, since the binding must hold for each row and not just for
    // the one the open stops on.
    c.ds.last();
    EXPECT_EQ(c.ds.fieldByName("COD_ENTI").asInteger(), 7);
}

TEST(ClientDataSet, postSendsOldAndNewValuesAndARefusalKeepsTheEdit)
{
    Client c;
    c.ds.open();
    c.ds.edit();
    c.ds.fieldByName("NOM_ENTI").setValue(QStringLiteral("Banco Nuevo"));
    // While this text is set, the server double refuses writes with it; the user must see that
    // same message unchanged.
    c.server->refuseWritesWith = QStringLiteral("El registro fue modificado por otro usuario.");
    try {
        c.ds.post();
        ADD_FAILURE() << "the refused write was reported as done";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), c.server->refuseWritesWith);
    }
    // After a refusal the dataset stays in Edit with the typed value, so the user can correct it
    // or just post again. Leaving the edit state here would lose what was typed.
    EXPECT_EQ(c.ds.state(), DataSetState::Edit);
    EXPECT_EQ(c.ds.fieldByName("NOM_ENTI").displayText(), QStringLiteral("Banco Nuevo"));
    c.server->refuseWritesWith.clear();
    c.ds.post();
    // The refused post left no entry in the list, so the accepted one is the only change recorded.
    ASSERT_EQ(c.server->changes.size(), 1);
    const RecordChange& ch = c.server->changes[0].second;
    EXPECT_EQ(ch.kind, RecordChange::Kind::Update);
    // An update carries all three columns, although one value changed, and with them the key mark
    // of COD_ENTI.
    EXPECT_EQ(ch.columns.size(), 3);
    EXPECT_TRUE(ch.columns[2].key);
    // Old and new values travel without padding, even though the field itself reads padded to 40
    // characters.
    EXPECT_EQ(ch.oldValues[0].toString(), QStringLiteral("Banco de Bogotá"));
    EXPECT_EQ(ch.newValues[0].toString(), QStringLiteral("Banco Nuevo"));
}

TEST(ClientDataSet, keepsTheServersNoteOfARowAndSendsItBackWithTheOldValues)
{
    Client c;
    // One place per column, with something only in that of NIT_ENTI. The dataset is expected to
    // carry it without looking into it.
    const QVariant note = QVariantList{QVariant(), QVariantList{860002964.5, 860002964.0}, QVariant()};
    DataPacket p = entities();
    Row first = p.rows[0];
    // The note is a fourth value after the three columns. Only the first row gets one; the second
    // keeps three values, which the end of the test relies on.
    first.append(note);
    p.rows.set(0, first);
    c.server->packets.insert(QStringLiteral("DtsPNmEntid"), p);
    // Persistent fields in another order than the columns: the row is rebuilt.
    c.ds.addField(QStringLiteral("COD_ENTI"), FieldType::SmallInt);
    c.ds.addField(QStringLiteral("NIT_ENTI"), FieldType::Double);
    c.ds.addField(QStringLiteral("NOM_ENTI"), FieldType::FixedText, 40);
    c.ds.open();
    c.ds.edit();
    c.ds.fieldByName("NOM_ENTI").setValue(QStringLiteral("Banco Nuevo"));
    c.ds.post();
    // Removes the row just posted: the note must survive the post, because the removal has to send
    // it too.
    c.ds.remove();
    ASSERT_EQ(c.server->changes.size(), 2);
    for (const auto& [provider, change] : c.server->changes) {
        // Three values in the order of the fields, so the code 1 comes first although it is the
        // last column, and then the note in the fourth place.
        ASSERT_EQ(change.oldValues.size(), 4);
        EXPECT_EQ(change.oldValues[0], QVariant(1));
        EXPECT_EQ(change.oldValues[3], note);
    }
    // With the first row removed, this is Bancolombia, which came without a note. Posting with
    // nothing changed still sends a change; otherwise last() would be the removal, with its four
    // values.
    c.ds.first();
    c.ds.edit();
    c.ds.post();
    EXPECT_EQ(c.server->changes.last().second.oldValues.size(), 3) << "a row without a note gets none";
}

TEST(ClientDataSet, withoutConnectionRefusesToOpen)
{
    ClientDataSet ds(nullptr, QStringLiteral("QrySola"));
    ds.setProviderName(QStringLiteral("X"));
    // Two different refusals with the same error type: first no connection at all, then one that
    // is assigned but was never connected.
    EXPECT_THROW(ds.open(), UserError);
    Connection conn;
    ds.setRemoteServer(&conn);
    EXPECT_THROW(ds.open(), UserError) << "a connection that is not connected";
}

TEST(Connection, writesByReferenceArgumentsBack)
{
    Client c;
    // The double changes the list it receives in place, as a server method with by-reference
    // arguments does; call() must bring those changes back into the caller's list.
    c.server->method = [](const QString& name, QVariantList& args) -> QVariant {
        if (name == QLatin1String("BuscarPathProgramaArreglo")) {
            args[4] = QVariantList{QStringLiteral("C:\\a.exe,C:\\b.exe")};
            args[2] = QStringLiteral("A");
        }
        return {};
    };
    // The last argument goes out empty and is filled by the server, while the third goes out as
    // "U" and returns as "A".
    QVariantList args{QVariantList{QStringLiteral("\"ZGnInfSc\"")}, QStringLiteral("ana x 3U"), QStringLiteral("U"),
                      QStringLiteral("ana"), QVariant()};
    c.conn.call(QStringLiteral("BuscarPathProgramaArreglo"), args);
    EXPECT_EQ(args[2].toString(), QStringLiteral("A"));
    EXPECT_EQ(args[4].toList().value(0).toString(), QStringLiteral("C:\\a.exe,C:\\b.exe"));
}

TEST(ReConsultar, reRunsWithValuesInParamOrderAndStaysOnFirstRow)
{
    Client c;
    c.ds.params().add(QStringLiteral("P_COD_EMPR"), FieldType::SmallInt);
    c.ds.params().add(QStringLiteral("P_COD_CONT"), FieldType::SmallInt);
    c.ds.open();
    // Moves to the second row, so that record 1 after ReConsultar shows a fresh start and not a
    // cursor that never moved.
    c.ds.last();
    // Values are matched to parameters by position, not by name: 7 goes to P_COD_EMPR and "15" to
    // P_COD_CONT, whose SmallInt type turns the text into 15.
    Ugnlibre::DtmGnLibre().ReConsultar(c.ds, {7, QStringLiteral("15")});
    EXPECT_TRUE(c.ds.isActive());
    EXPECT_EQ(c.ds.recNo(), 1);
    ASSERT_EQ(c.server->fetches.size(), 2);
    EXPECT_EQ(c.server->fetches[1].params[0].value.toInt(), 7);
    EXPECT_EQ(c.server->fetches[1].params[1].value.toInt(), 15);
    // One value for two parameters. The count is checked before the dataset is closed, so a
    // caller's mistake does not leave the screen without its rows.
    EXPECT_THROW(Ugnlibre::DtmGnLibre().ReConsultar(c.ds, {7}), UserError);
    EXPECT_TRUE(c.ds.isActive()) << "a wrong count is refused before closing";
}

} // namespace
