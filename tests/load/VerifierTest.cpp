// The load's checks, fed with histories that hold one known fault each (and
// one that holds none): each fault must be found and named.
#include "apps/zload/Verifier.h"
#include "apps/zload/LoadRows.h"
#include "apps/zload/RefusalText.h"

#include <gtest/gtest.h>

namespace zload {
namespace {

// Every history writes to this one row, whose key reads 1|ZL-H00 in the expected messages.
const QString kKey = rowKey(1, hotAccount(0));
// The usual refusal in these histories. It has to count as a clear message, or the clean history
// with a refusal would report a fault of its own.
const QString kConflict = QStringLiteral(
    "Otro usuario modificó o borró este registro después de que usted lo leyó; no se guardó ningún cambio. "
    "Vuelva a consultar el registro e intente de nuevo.");

// The row as a write with this token leaves it. Passing another post builds a final row whose
// token is right and whose content is not.
Values valuesOf(const QString& token, const QString& post = QStringLiteral("Gerente"))
{
    return {{kTokenColumn, token}, {QStringLiteral("CAR_GORD"), post}};
}

// One write; times in milliseconds of a shared clock.
WriteEntry write(int client, WriteKind kind, const QString& token, const QString& oldToken, int startMs, int endMs)
{
    WriteEntry w;
    w.client = client;
    w.kind = kind;
    w.key = kKey;
    w.token = token;
    w.oldToken = oldToken;
    // A delete leaves no row behind, so it has no values to compare.
    if (kind != WriteKind::Delete)
        w.values = valuesOf(token);
    w.acknowledged = true;
    // Widened before the product, since in int anything from 2148 ms on would overflow. 2 ms
    // becomes 2,000,000 ns.
    w.startNs = qint64(startMs) * 1000000;
    w.endNs = qint64(endMs) * 1000000;
    return w;
}

// Turns a write into one the client was told had failed. Its token and values stay, so that the
// checks can recognise its state if it turns up in a read or in the table.
WriteEntry refused(WriteEntry w, const QString& message = kConflict)
{
    w.acknowledged = false;
    w.refusal = message;
    return w;
}

const auto I = WriteKind::Insert;
const auto U = WriteKind::Update;
const auto D = WriteKind::Delete;

struct History {
    const char* name;
    std::vector<WriteEntry> writes; // all by the clients 0 and 1, in one log each
    FinalRows finalRows;
    std::vector<std::pair<QString, QString>> seen; // (key, token) read by client 0
    QString expectedFault;                         // empty: no fault
};

std::vector<History> histories()
{
    // One chain that most histories take a part of: a1 is inserted, replaced by b2, then by a3,
    // deleted, and inserted again as a5. Each old token names the state before it, the letter
    // tells the client (a for 0, b for 1), and no two steps overlap in time, so their order is
    // certain.
    const WriteEntry i1 = write(0, I, QStringLiteral("a1"), {}, 0, 1);
    const WriteEntry u2 = write(1, U, QStringLiteral("b2"), QStringLiteral("a1"), 2, 3);
    const WriteEntry u3 = write(0, U, QStringLiteral("a3"), QStringLiteral("b2"), 4, 5);
    const WriteEntry d4 = write(1, D, QStringLiteral("b4"), QStringLiteral("a3"), 6, 7);
    const WriteEntry i5 = write(0, I, QStringLiteral("a5"), {}, 8, 9);
    const FinalRows none;
    const FinalRows holdsA5{{kKey, valuesOf(QStringLiteral("a5"))}};
    const FinalRows holdsA3{{kKey, valuesOf(QStringLiteral("a3"))}};
    // Lost update: u2 and a9 both replaced a1 and both were acknowledged, which no serial order
    // allows. The faulty insert runs from 2 to 3 ms, after the first insert ended at 1 and before
    // the delete begins at 6, so the row existed all that time. In the first clean history a
    // refused update overlaps u2 and must raise nothing.
    return {
        {"clean: insert, updates by two clients, delete, insert again; a refusal retried",
         {i1, u2, refused(write(0, U, QStringLiteral("a2x"), QStringLiteral("a1"), 2, 3)), u3, d4, i5},
         holdsA5,
         {{kKey, QStringLiteral("b2")}},
         {}},
        {"clean: every row deleted at the end", {i1, u2, u3, d4}, none, {}, {}},
        {"two acknowledged updates over the same state (lost update)",
         {i1, u2, write(0, U, QStringLiteral("a9"), QStringLiteral("a1"), 2, 3)},
         FinalRows{{kKey, valuesOf(QStringLiteral("b2"))}},
         {},
         QStringLiteral("reemplazaron ambas")},
        {"the row holds other values than its last write",
         {i1, u2, u3},
         FinalRows{{kKey, valuesOf(QStringLiteral("a3"), QStringLiteral("Tesorero"))}},
         {},
         QStringLiteral("CAR_GORD = \"Tesorero\" en vez de \"Gerente\"")},
        {"an acknowledged update is lost: the row holds the state before it",
         {i1, u2, u3},
         FinalRows{{kKey, valuesOf(QStringLiteral("b2"))}},
         {},
         QStringLiteral("se perdió")},
        {"an acknowledged insert is lost: the row is gone", {i1}, none, {}, QStringLiteral("se perdió")},
        {"an acknowledged delete's row is back at the end",
         {i1, u2, u3, d4},
         holdsA3,
         {},
         QStringLiteral("no es la de ninguna escritura confirmada")},
        {"the row holds a refused write",
         {i1, refused(write(1, U, QStringLiteral("b2"), QStringLiteral("a1"), 2, 3))},
         FinalRows{{kKey, valuesOf(QStringLiteral("b2"))}},
         {},
         QStringLiteral("se perdió")},
        {"an update replaced the state a refused write left",
         {i1, refused(write(1, U, QStringLiteral("b2"), QStringLiteral("a1"), 2, 3)),
          write(0, U, QStringLiteral("a3"), QStringLiteral("b2"), 4, 5)},
         holdsA3,
         {},
         QStringLiteral("un estado escrito por una escritura rechazada")},
        {"an insert acknowledged while the row certainly existed",
         {i1, write(1, I, QStringLiteral("b2"), {}, 2, 3),
          write(0, D, QStringLiteral("a4"), QStringLiteral("a1"), 6, 7)},
         FinalRows{{kKey, valuesOf(QStringLiteral("b2"))}},
         {},
         QStringLiteral("mientras existía")},
        {"a read saw a refused write",
         {i1, refused(write(1, U, QStringLiteral("b2"), QStringLiteral("a1"), 2, 3))},
         FinalRows{{kKey, valuesOf(QStringLiteral("a1"))}},
         {{kKey, QStringLiteral("b2")}},
         QStringLiteral("leyó en 1|ZL-H00 los valores de una escritura rechazada")},
        {"a refusal that is not one clear message",
         {i1, refused(write(1, U, QStringLiteral("b2"), QStringLiteral("a1"), 2, 3),
                      QStringLiteral(
                          "No se pudo completar la transacción: database is locked\nSentencia: BEGIN IMMEDIATE"))},
         FinalRows{{kKey, valuesOf(QStringLiteral("a1"))}},
         {},
         QStringLiteral("rechazo poco claro")},
        {"a refusal that took the client's change",
         {i1,
          [] {
              // Only changeKept is turned off here, with a clear message left in place, so that
              // the lost change is the one fault to find. The lambda is called on the spot to give
              // the altered entry.
              WriteEntry w = refused(write(1, U, QStringLiteral("b2"), QStringLiteral("a1"), 2, 3));
              w.changeKept = false;
              return w;
          }()},
         FinalRows{{kKey, valuesOf(QStringLiteral("a1"))}},
         {},
         QStringLiteral("no conservó su cambio")},
        {"a load row nobody wrote", {}, holdsA3, {}, QStringLiteral("sin ninguna escritura confirmada")},
    };
}

void PrintTo(const History& h, std::ostream* os)
{
    *os << h.name;
}

class VerifierTest : public ::testing::TestWithParam<History> {};

TEST_P(VerifierTest, findsTheFaultOfTheHistory)
{
    const History& h = GetParam();
    std::vector<ClientLog> logs(2);
    // Both clients get a log even when they wrote nothing, as in the history of a row nobody
    // wrote.
    for (int c = 0; c < 2; ++c)
        logs[std::size_t(c)].client = c;
    // Shares the writes out by client and keeps their order, so each log reads as that client's
    // own sequence.
    for (const WriteEntry& w : h.writes)
        logs[std::size_t(w.client)].writes.push_back(w);
    logs[0].seen.insert(h.seen.begin(), h.seen.end());

    const Verification v = verify(logs, h.finalRows);
    // A clean history must give no fault at all, which guards against checks that accuse correct
    // runs.
    if (h.expectedFault.isEmpty()) {
        EXPECT_TRUE(v.faults.isEmpty()) << v.faults.join(QLatin1Char('\n')).toStdString();
        return;
    }
    ASSERT_FALSE(v.faults.isEmpty());
    // Looks for the expected text among all the faults, since one bad history may rightly break
    // several checks at once.
    EXPECT_TRUE(v.faults.join(QLatin1Char('\n')).contains(h.expectedFault))
        << "expected \"" << h.expectedFault.toStdString() << "\" in:\n"
        << v.faults.join(QLatin1Char('\n')).toStdString();
}

// The names of the histories hold spaces and punctuation, which GoogleTest does not accept in a
// test name, so the index serves and PrintTo gives the words.
INSTANTIATE_TEST_SUITE_P(Histories, VerifierTest, ::testing::ValuesIn(histories()),
                         [](const ::testing::TestParamInfo<History>& info) {
                             return "h" + std::to_string(info.index);
                         });

// Three writes: a1 accepted, a2 refused, and a3 accepted as the retry of a2. That gives two
// acknowledged, one refused and one acknowledged retry, and a3 has to be the final row.
TEST(VerifierCounts, countsAcknowledgedRefusedAndRetried)
{
    ClientLog log;
    log.writes = {write(0, I, QStringLiteral("a1"), {}, 0, 1),
                  refused(write(0, U, QStringLiteral("a2"), QStringLiteral("a1"), 2, 3))};
    // Starts from a1 again because the refused update changed nothing.
    WriteEntry retry = write(0, U, QStringLiteral("a3"), QStringLiteral("a1"), 4, 5);
    retry.retry = true;
    log.writes.push_back(retry);
    const Verification v = verify({log}, {{kKey, valuesOf(QStringLiteral("a3"))}});
    EXPECT_TRUE(v.faults.isEmpty()) << v.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(v.acknowledged, 2);
    EXPECT_EQ(v.refused, 1);
    EXPECT_EQ(v.retriesAcknowledged, 1);
    // Refusals are counted by the text of their message.
    EXPECT_EQ(v.refusalMessages.at(kConflict), 1);
}

// The only log sits at position 0 but belongs to client 3, and the fault must name the client.
// With no third argument, even a failure told in plain words is a fault.
TEST(VerifierFailures, aClientFailureIsAFault)
{
    ClientLog log;
    log.client = 3;
    log.failures << QStringLiteral("leer página: No se pudo leer.");
    const Verification v = verify({log}, {});
    ASSERT_EQ(v.faults.size(), 1);
    EXPECT_TRUE(v.faults.front().startsWith(QStringLiteral("cliente 3:")));
}

// Under injected faults a step that failed with one clear message is what a
// user meets then; one in technical words is still a fault.
TEST(VerifierFailures, underFaultsOnlyAClearFailureIsTolerated)
{
    // Here faults says whether the run injected them, faultsFound how many the checks must report,
    // and interrupted how many failures must be counted as tolerated.
    struct Case {
        const char* failure;
        bool faults;
        int faultsFound;
        int interrupted;
    };
    // The first two cases share one text and differ only in the flag: the lost connection is an
    // interruption when faults are injected and a fault when they are not. The other two stay
    // faults even then.
    const Case cases[] = {
        {"leer página: Se perdió la conexión con el servidor de base de datos; se reconectará en la próxima acción.",
         true, 0, 1},
        {"leer página: Se perdió la conexión con el servidor de base de datos; se reconectará en la próxima acción.",
         false, 1, 0},
        {"leer página: server closed the connection unexpectedly", true, 1, 0},
        {"error inesperado", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        ClientLog log;
        log.failures << QString::fromUtf8(c.failure);
        const Verification v = verify({log}, {}, c.faults);
        EXPECT_EQ(v.faults.size(), c.faultsFound) << v.faults.join(QLatin1Char('\n')).toStdString();
        // A tolerated failure is not dropped but counted, so it still shows in the result.
        EXPECT_EQ(v.interrupted, c.interrupted);
    }
}

struct RefusalCase {
    const char* text;
    bool clear;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.text;
}

class RefusalTextTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTextTest, tellsClearMessagesFromTechnicalOnes)
{
    // Gives the reason why a message is unclear, or an empty text when it is clear, so the reason
    // can be printed when the verdict is wrong.
    const QString why = unclearRefusal(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(why.isEmpty(), GetParam().clear) << why.toStdString();
}

// A Spanish opening does not save a message that carries the database's own words, such as
// "database is locked" or a serialization error. Nor does a closing period help a purely technical
// sentence. A phrase cut off without its period and a text of only spaces are unclear too.
INSTANTIATE_TEST_SUITE_P(
    Messages, RefusalTextTest,
    ::testing::Values(
        RefusalCase{
            "Otro usuario modificó o borró este registro después de que usted lo leyó; no se guardó ningún cambio. "
            "Vuelva a consultar el registro e intente de nuevo.",
            true},
        RefusalCase{"Ya existe un registro con la misma llave (Empresa, Nro. Cuenta): el registro está duplicado y no "
                    "se guardó.",
                    true},
        RefusalCase{"El registro está ocupado por otro usuario; intente de nuevo.", true},
        RefusalCase{"No se pudo completar la transacción: database is locked\nSentencia: BEGIN IMMEDIATE", false},
        RefusalCase{"No se pudo guardar el registro: ERROR:  could not serialize access due to concurrent update.",
                    false},
        RefusalCase{"duplicate key value violates unique constraint \"nm_ecopr_pkey\".", false},
        RefusalCase{"Otro usuario modificó el registro", false}, RefusalCase{"   ", false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
        // Several cases share each verdict, so the index is added to keep the names unique.
        return std::string(info.param.clear ? "clear" : "unclear") + std::to_string(info.index);
    });

} // namespace
} // namespace zload
