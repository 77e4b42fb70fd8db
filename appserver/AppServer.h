#pragma once
// Public entry of the in-process application server.
//
// The load parameters choose the backend:
//  - protocol empty or "SQLite" (any case): an SQLite file, `server` its path,
//    or when empty the demo file (see demoDatabaseFile()). The demo file is
//    created with the schema and the demo data when it is missing; any other
//    missing file is refused (installDemoDatabase() creates one on purpose).
//  - protocol "PostgreSQL" or "QPSQL": `server` is "host[:port]" (port 5432 by
//    default), `alias` the database name, user and password a database role.
// Either way the user signs in when the server is created. A server holds
// its own database connections and is used from the thread that made it.
#include "appserver/Schema.h"
#include "components/RemoteServer.h"

#include <QString>
#include <memory>

namespace appsrv {

// Fits zorvik::ServerFactory. Throws UserError when the data cannot be
// reached, the sign-in is refused ("Usuario o contraseña incorrectos.") or
// the database's schema is of another version than this program's
// (kSchemaVersion, Schema.h).
std::unique_ptr<zorvik::RemoteServer> createServer(const zorvik::ConnectionParams& params);

// The backend the protocol names; throws UserError for another protocol.
Backend backendOf(const zorvik::ConnectionParams& params);

// The SQLite file of `params`: `server`, or the demo file when empty.
QString sqliteFile(const zorvik::ConnectionParams& params);

// $ZORVIK_DATA_DIR/demo.sqlite; ZORVIK_DATA_DIR defaults to ~/.local/share/CNmECoPR.
QString demoDatabaseFile();

struct DemoSignIn {
    QString user;
    QString password; // never log or show it
};

// The default demo user of appserver/sql/demo-users.ini and its password
// (ZORVIK_DEMO_PASSWORD overrides it), for the host program's default run.
DemoSignIn demoSignIn();

// Creates the schema and the demo data: in an empty PostgreSQL database
// (the connecting role is registered as an administrator user), or, for
// SQLite, in the file when it does not exist yet (mode 0600, its new folders
// 0700). Throws UserError.
void installDemoDatabase(const zorvik::ConnectionParams& params);

} // namespace appsrv
