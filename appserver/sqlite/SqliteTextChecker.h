#pragma once
// A second read-only connection to the reader's file, for compiling client
// text only: there the restricted tables are empty temp tables of the same
// names and columns as the reader's company views, and its authorizer
// refuses every read of those tables of the main schema. A text that
// compiles there reads the main tables through nothing but the names the
// reader gives its views, since both connections resolve its names alike:
// on the reader those reads are the views' own. (The authorizer of the
// reader itself only sees the name of the innermost view or common table
// expression, which client text chooses.) Texts are compiled, never run.
#include <QString>

#include <memory>
#include <vector>

struct sqlite3;

namespace appsrv {

class SqliteTextChecker {
public:
    using Authorizer = int (*)(void*, int, const char*, const char*, const char*, const char*);

    // Opens `file` read-only with `tables` of its main schema copied empty
    // into temp, and `authorize` (with `context`) as the authorizer.
    // Throws UserError.
    SqliteTextChecker(const QString& file, const std::vector<const char*>& tables, Authorizer authorize, void* context);
    ~SqliteTextChecker();
    SqliteTextChecker(const SqliteTextChecker&) = delete;
    SqliteTextChecker& operator=(const SqliteTextChecker&) = delete;

    // Whether `text` compiles here; its authorizer's refusals say no.
    bool compiles(const QString& text) const;

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

} // namespace appsrv
