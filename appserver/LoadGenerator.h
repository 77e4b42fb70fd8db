#pragma once
// Fills one company of a database with many parameter records and third
// parties, for benchmarks and load tests. The company's existing parameter
// records and third parties are replaced; branches, banks, accounting codes
// and related codes it lacks are added, and the administrators get the
// company. One transaction, prepared inserts.
#include "components/RemoteServer.h"

namespace appsrv {

struct LoadSpec {
    int company = 1;
    int records = 1000;
    int thirdParties = 100;
};

// Same parameters as createServer(); SQLite needs no sign-in (the file is the
// authority), PostgreSQL connects as the given role. A database without the
// schema gets the schema and the demo data first. Throws UserError.
void generateLoad(const zorvik::ConnectionParams& params, const LoadSpec& carga);

} // namespace appsrv
