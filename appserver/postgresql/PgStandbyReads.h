#pragma once
// Where the reader connection reads on a cluster of a primary and hot
// standbys, from the environment:
//   ZORVIK_PG_READER   standby (by default): a standby when one answers,
//                      else the primary; primary: always the primary
//   ZORVIK_PG_MAX_LAG  how long a standby may take to show a commit of this
//                      session before the reader leaves it for the primary,
//                      in milliseconds or with a unit ("5s"); 5 s by default
// The writes, and the reads of the records on the read-write connection,
// always go to the primary.
#include <QString>

namespace appsrv {

struct PgStandbyReads {
    bool preferStandby = true;
    int maxLagMs = 5000;

    // Throws UserError naming a variable with a value it does not take.
    static PgStandbyReads fromEnvironment();
};

} // namespace appsrv
