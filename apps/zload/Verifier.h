#pragma once
// The checks made after a load, from the clients' logs and the load rows the
// database holds at the end (every load row was absent at the start).
//
// Acknowledged writes of one row form chains: an insert starts one, every
// acknowledged update or delete names, through the token it read, the write
// whose state it replaced. So
//  - an update or delete must replace an acknowledged write of the same row
//    (a refused write that reached the database shows up here);
//  - no state may be replaced twice (two acknowledged writes over the same
//    state: one overwrote the other without a refusal);
//  - the spans in which two chains' rows certainly existed (from the
//    insert's acknowledgement until the delete was sent) never meet;
//  - every chain ends in an acknowledged delete but at most one, whose last
//    write's values the row holds at the end; a row whose chains all end in
//    a delete is gone;
//  - a read saw only acknowledged writes;
//  - every refusal is one clear message (RefusalText.h) and left the
//    client's change as it was;
//  - no client failed other than by a refusal.
#include "apps/zload/WriteLog.h"

#include <QStringList>

#include <map>
#include <vector>

namespace zload {

using FinalRows = std::map<QString, Values>; // key -> checked values

struct Verification {
    QStringList faults;
    int acknowledged = 0;
    int refused = 0;
    int retriesAcknowledged = 0;
    int interrupted = 0;                    // clear failures under injected faults
    std::map<QString, int> refusalMessages; // message -> times
};

// `faultsInjected`: a read or sign-in that failed with one clear message
// (a connection lost, a server restarting) is what a user meets then, and
// no fault of the load.
Verification verify(const std::vector<ClientLog>& logs, const FinalRows& finalRows, bool faultsInjected = false);

} // namespace zload
