#pragma once
// A throwaway database with the suite's schema, its demo data and the small
// set of rows these tests read (companies 71 and 72), reached through the
// application server as the module reaches it. Rows can be added and
// checked directly for a test's own setup.
#include "components/RemoteServer.h"

#include <QTemporaryDir>
#include <memory>

namespace nmecopr::test {

class TestDatabase {
public:
    // SQLite in a temporary file.
    static std::unique_ptr<TestDatabase> sqlite();
    // The database that ZORVIK_PG_HOST, _PORT, _DB, _USER and _PASSWORD
    // name, emptied and filled anew; null when they are not set.
    static std::unique_ptr<TestDatabase> postgres();
    ~TestDatabase();

    std::shared_ptr<zorvik::RemoteServer> server() const { return server_; }
    // Runs one statement with positional values; throws on failure.
    void exec(const QString& sql, const QVariantList& values = {}) const;
    // The single value of a one-row, one-column query (null when no row).
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;
    void begin() const;
    void commit() const;

private:
    TestDatabase() = default;
    void openDirect(const QString& driver, const zorvik::ConnectionParams& params);
    void startServer(const zorvik::ConnectionParams& params);
    void insertFixture();

    QTemporaryDir dir_;
    QString connection_;
    std::shared_ptr<zorvik::RemoteServer> server_;
};

} // namespace nmecopr::test
