/*
 * Checks the clients' logs against each other and against the rows left in the database, and lists
 * each contradiction as a fault. Every write carries a token, and an update or delete also names
 * the token of the state it replaced. From these the code links acknowledged writes into chains
 * that start at an insert, then compares the end of each chain with the final row. It also checks
 * that clients read only acknowledged states and that refusals were clear.
 */
#include "apps/zload/Verifier.h"

#include "apps/zload/LoadRows.h"
#include "apps/zload/RefusalText.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace zload {

namespace {

QString describe(const WriteEntry& w)
{
    return QStringLiteral("%1 de %2 por el cliente %3 (marca %4)")
        .arg(kindName(w.kind), w.key)
        .arg(w.client)
        .arg(w.token);
}

// Compares only the columns the write recorded. A column missing from the row counts as null, and
// further columns of the row are ignored.
QString differences(const Values& expected, const Values& actual)
{
    QStringList out;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QString held = actual.value(it.key(), kNullText);
        if (held != it.value())
            out << QStringLiteral("%1 = \"%2\" en vez de \"%3\"").arg(it.key(), held, it.value());
    }
    return out.join(QStringLiteral(", "));
}

// The life of one row, from its insert to its last linked write. A key inserted again after a
// delete has several chains.
struct Chain {
    const WriteEntry* insert = nullptr;
    const WriteEntry* last = nullptr; // its last write; a delete when the chain ended
};

// Works with pointers into the caller's logs, so these must stay alive and unchanged while it
// runs. It serves for one run, since the result is moved out at the end.
class Checker {
public:
    Checker(const std::vector<ClientLog>& logs, const FinalRows& finalRows, bool faultsInjected)
        : logs_(logs),
          final_(finalRows),
          faultsInjected_(faultsInjected)
    {}

    Verification run()
    {
        // The order matters: checkLinks needs the token and key indexes built here, and checkRows
        // follows the links that checkLinks makes.
        indexWrites();
        checkLinks();
        checkRows();
        checkReads();
        return std::move(result_);
    }

private:
    void fault(const QString& text) { result_.faults << text; }

    void indexWrites()
    {
        for (const ClientLog& log : logs_) {
            for (const QString& f : log.failures) {
                // "operation: message", as the client logs a failed step.
                const QString message = f.mid(f.indexOf(QLatin1String(": ")) + 2);
                // With faults injected, a failed step is expected and only counted, provided it
                // names its operation and its message is clear. A failure of another form remains
                // a fault.
                if (faultsInjected_ && f.contains(QLatin1String(": ")) && unclearRefusal(message).isEmpty())
                    ++result_.interrupted;
                else
                    fault(QStringLiteral("cliente %1: %2").arg(log.client).arg(f));
            }
            for (const WriteEntry& w : log.writes) {
                if (w.acknowledged) {
                    ++result_.acknowledged;
                    if (w.retry)
                        ++result_.retriesAcknowledged;
                    // A delete leaves no state to read or replace, so its token is not registered;
                    // a later write or read that refers to it is then reported.
                    if (w.kind != WriteKind::Delete)
                        states_.insert(w.token, &w);
                    // Filed client by client, not in order of time; the order of a row's writes
                    // comes from the tokens.
                    byKey_[w.key].push_back(&w);
                    continue;
                }
                ++result_.refused;
                ++result_.refusalMessages[w.refusal];
                // Kept apart from the acknowledged states so that a refused write whose values
                // show up anyway can be named in the fault.
                refusedTokens_.insert(w.token, &w);
                if (const QString why = unclearRefusal(w.refusal); !why.isEmpty())
                    fault(QStringLiteral("%1: rechazo poco claro (%2): \"%3\"").arg(describe(w), why, w.refusal));
                if (!w.changeKept)
                    fault(QStringLiteral("%1: tras el rechazo el cliente no conservó su cambio").arg(describe(w)));
            }
        }
    }

    // Every acknowledged update or delete must have replaced a state that an acknowledged write
    // left on the same row. Links are recorded in next_ as they are found good.
    void checkLinks()
    {
        for (const auto& [key, writes] : byKey_) {
            for (const WriteEntry* w : writes) {
                if (w->kind == WriteKind::Insert)
                    continue;
                const WriteEntry* before = states_.value(w->oldToken);
                if (!before || before->key != key) {
                    const WriteEntry* refused = refusedTokens_.value(w->oldToken);
                    fault(refused
                              ? QStringLiteral("%1 reemplazó un estado escrito por una escritura rechazada (%2)")
                                    .arg(describe(*w), describe(*refused))
                              : QStringLiteral("%1 reemplazó un estado que ninguna escritura confirmada dejó (\"%2\")")
                                    .arg(describe(*w), w->oldToken));
                    continue;
                }
                // A state can be replaced once. If an insert left t1 and two updates both name t1
                // as their old token, the first keeps the link and the second is reported, for one
                // of them overwrote the other unnoticed.
                if (const auto [it, fresh] = next_.insert({before, w}); !fresh)
                    fault(QStringLiteral("%1 y %2 reemplazaron ambas a %3: una sobrescribió a la otra sin rechazo")
                              .arg(describe(*it->second), describe(*w), describe(*before)));
            }
        }
    }

    std::vector<Chain> chainsOf(const std::vector<const WriteEntry*>& writes) const
    {
        std::vector<Chain> chains;
        for (const WriteEntry* w : writes) {
            if (w->kind != WriteKind::Insert)
                continue;
            Chain c{w, w};
            // From insert t1, an update of t1 to t2 and a delete of t2 give a chain from the
            // insert to the delete. The walk ends because each update or delete follows just one
            // state and an insert follows none, so no loop can be entered.
            for (auto it = next_.find(c.last); it != next_.end(); it = next_.find(c.last))
                c.last = it->second;
            chains.push_back(c);
        }
        return chains;
    }

    // A chain's row certainly existed from the moment its insert was
    // acknowledged until its delete was sent; two such spans of one key may
    // not meet, or an insert succeeded over a row that was there.
    void checkSpans(const std::vector<Chain>& chains)
    {
        struct Span {
            qint64 from, to;
            const Chain* chain;
        };
        std::vector<Span> spans;
        for (const Chain& c : chains) {
            // A row not deleted by the end exists without limit, so any later insert on its key
            // overlaps it.
            const qint64 to = c.last->kind == WriteKind::Delete ? c.last->startNs : std::numeric_limits<qint64>::max();
            // When the delete was sent before the insert's acknowledgement arrived, there is no
            // time at which the row certainly existed, and the chain is left out.
            if (c.insert->endNs < to)
                spans.push_back({c.insert->endNs, to, &c});
        }
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
        // The span that reaches furthest so far, not simply the previous one: with 10-100, 20-30
        // and 50-60, the third meets the first although the second ended before it.
        const Span* longest = nullptr;
        for (const Span& s : spans) {
            if (longest && s.from < longest->to)
                fault(QStringLiteral("%1 se confirmó mientras existía la fila de %2")
                          .arg(describe(*s.chain->insert), describe(*longest->chain->insert)));
            if (!longest || s.to > longest->to)
                longest = &s;
        }
    }

    void checkRows()
    {
        for (const auto& [key, writes] : byKey_) {
            const std::vector<Chain> chains = chainsOf(writes);
            checkSpans(chains);
            const auto held = final_.find(key);
            const QString heldToken = held == final_.end() ? QString() : held->second.value(kTokenColumn);
            const Chain* live = nullptr;
            for (const Chain& c : chains) {
                if (c.last->kind == WriteKind::Delete)
                    continue;
                // A chain that did not end in a delete must be the one the row still shows,
                // recognised by its token. Otherwise its last write is gone without an
                // acknowledged write having replaced it.
                if (held != final_.end() && c.last->token == heldToken)
                    live = &c;
                else
                    fault(
                        QStringLiteral("%1 se perdió: ninguna escritura confirmada la reemplazó y la fila no la tiene")
                            .arg(describe(*c.last)));
            }
            // No row is right when all chains ended in a delete; one that did not was reported
            // above.
            if (held == final_.end())
                continue;
            // Reached, for example, when a deleted row is still there or when a refused write left
            // its token in it.
            if (!live) {
                fault(QStringLiteral(
                          "la fila %1 tiene al final la marca \"%2\", que no es la de ninguna escritura confirmada "
                          "que siga vigente")
                          .arg(key, heldToken));
                continue;
            }
            // The token shows which write came last; this shows that its other values were stored
            // as well.
            if (const QString diff = differences(live->last->values, held->second); !diff.isEmpty())
                fault(QStringLiteral("la fila %1 no tiene los valores de su última escritura confirmada, %2: %3")
                          .arg(key, describe(*live->last), diff));
        }
        // Rows whose key has no acknowledged write were not reached above. The check relies on the
        // load rows of earlier runs having been removed before this one.
        for (const auto& [key, values] : final_)
            if (!byKey_.count(key))
                fault(QStringLiteral("la fila %1 existe al final sin ninguna escritura confirmada (marca \"%2\")")
                          .arg(key, values.value(kTokenColumn)));
    }

    // A client may have read a state that was replaced later, so any acknowledged state of the
    // same row is accepted, not just the last. A token found on a different row counts as a fault.
    void checkReads()
    {
        for (const ClientLog& log : logs_) {
            for (const auto& [key, token] : log.seen) {
                const WriteEntry* w = states_.value(token);
                if (w && w->key == key)
                    continue;
                const WriteEntry* refused = refusedTokens_.value(token);
                fault(refused ? QStringLiteral("el cliente %1 leyó en %2 los valores de una escritura rechazada (%3)")
                                    .arg(log.client)
                                    .arg(key, describe(*refused))
                              : QStringLiteral(
                                    "el cliente %1 leyó en %2 la marca \"%3\", que ninguna escritura confirmada dejó")
                                    .arg(log.client)
                                    .arg(key, token));
            }
        }
    }

    const std::vector<ClientLog>& logs_;
    const FinalRows& final_;
    Verification result_;
    QHash<QString, const WriteEntry*> states_;                // token -> acknowledged insert or update
    QHash<QString, const WriteEntry*> refusedTokens_;         // token -> refused write
    std::map<QString, std::vector<const WriteEntry*>> byKey_; // acknowledged writes per row
    std::map<const WriteEntry*, const WriteEntry*> next_;     // state -> the write that replaced it
    const bool faultsInjected_;
};

} // namespace

Verification verify(const std::vector<ClientLog>& logs, const FinalRows& finalRows, bool faultsInjected)
{
    return Checker(logs, finalRows, faultsInjected).run();
}

} // namespace zload
