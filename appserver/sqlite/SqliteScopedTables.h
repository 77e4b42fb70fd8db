#pragma once
// The reader connection's tables of companies and users as virtual tables
// of the temp schema, named as the main schema's (so found first): each
// scan runs a statement of the server's own against the main table, with
// the signed-in user's restriction written into it. Only those statements
// may read the main tables, and the authorizer knows them by OwnReads,
// which they alone raise: a name in client text (a view, a common table
// expression, an alias) proves nothing about who reads.
//
// Equality, range and null constraints (binary collation) and the ORDER BY
// go down into the statement, so that its index finds the rows; a
// restriction on the company by equality is checked once per scan, not
// once per row.
#include <QByteArray>

struct sqlite3;

namespace appsrv {

// How deep the server's own statements on the reader are being prepared
// or stepped just now.
class OwnReads {
public:
    bool active() const { return depth_ > 0; }

    class Scope {
    public:
        explicit Scope(OwnReads& reads)
            : reads_(reads)
        {
            ++reads_.depth_;
        }
        ~Scope() { --reads_.depth_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        OwnReads& reads_;
    };

private:
    int depth_ = 0;
};

// Which rows of a table the user reads.
enum class RowScope {
    Companies,    // of the companies GN_UEMPR gives the user (COD_EMPR)
    Own,          // the user's own (COD_USUA)
    OwnCompanies, // the user's own, of those companies
};

class SqliteScopedTables {
public:
    // Registers the module on `db` for the user whose code, as an SQL
    // literal, is `userLiteral`. What it keeps lives as long as the
    // connection. Throws UserError.
    SqliteScopedTables(sqlite3* db, const QByteArray& userLiteral);

    // Makes temp.<table> over main.<table>, restricted by `scope`; a table
    // the main schema lacks is left out. Throws UserError.
    void add(const char* table, RowScope scope);

    // The counter the module's statements raise; the connection's.
    OwnReads& ownReads() const;

    struct Context; // what the module keeps for the connection

private:
    sqlite3* const db_;
    Context* context_; // owned by the connection's module
};

} // namespace appsrv
