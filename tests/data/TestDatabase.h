#pragma once
// A temporary database with the suite's schema and the small set of rows
// these tests read (companies 71 and 72), reached through the application
// server. Rows can be added and checked directly for a test's own setup.
#include "RemoteServer.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <memory>

namespace nmecopr::test {

class TestDatabase {
public:
    // SQLite in a temporary file.
    static std::unique_ptr<TestDatabase> sqlite();
    ~TestDatabase();

    std::shared_ptr<zorvik::RemoteServer> server() const { return server_; }
    // Runs one statement with positional values; throws on failure.
    void exec(const QString& sql, const QVariantList& values = {}) const;
    // The single value of a one-row, one-column query (null when no row).
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;

private:
    TestDatabase() = default;
    void createSchema();
    void insertFixture();

    QTemporaryDir dir_;
    QString connection_;
    std::shared_ptr<zorvik::RemoteServer> server_;
};

} // namespace nmecopr::test
