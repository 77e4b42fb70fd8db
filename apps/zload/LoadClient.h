#pragma once
// One load client: signs in, opens its company, then until its deadline or
// its count of operations reads pages of parameter records with their
// display names, and edits, inserts and deletes load rows chosen at random,
// most of them from a small set every client of the company shares.
//
// A refused edit is retried once, as a user would after the message: the
// row is read again and the same edited values are posted over it.
#include "apps/zload/WriteLog.h"
#include "components/RemoteServer.h"

namespace zload {

struct ClientSettings {
    zorvik::ConnectionParams params;
    int client = 0;        // unique in the run; names the client's own rows and tokens
    int companySlot = 0;   // which of the user's companies it opens
    qint64 deadlineNs = 0; // steady clock
    int maxOperations = 0;
    int hotRows = 6;   // shared rows per company
    int ownRows = 3;   // rows only this client writes
    int pageSize = 10; // records shown with their display names per page
    unsigned seed = 1;
};

// Everything that happens is in the log; it never throws.
ClientLog runClient(const ClientSettings& settings);

qint64 steadyNowNs();

} // namespace zload
