#pragma once
// The bytes of text and blob values that one read of client command text
// may copy out of SQLite. A statement that makes huge values (zeroblob,
// printf padding) or many large rows is refused before the value that
// passes the budget is copied, instead of filling the memory until the
// read timeout. SQLite gives a value's size without making it.
#include <QString>

struct sqlite3;

namespace appsrv {

class SqliteReadBudget {
public:
    // Far more than any of the module's reads: a lookup over a million
    // third parties copies some 60 MB.
    static constexpr qint64 kBytesPerRead = qint64(256) << 20;

    // SQLite itself makes no text or blob larger than the budget on `db`
    // (it copies a constant one for every row): such a statement fails
    // with SQLITE_TOOBIG, which refusal() words.
    static void limit(sqlite3* db);
    static QString refusal();

    void restart() { left_ = kBytesPerRead; }
    // Counts a text or blob value of `bytes` (as SQLite gives its size,
    // before it is copied); throws UserError when it passes the budget.
    void take(qint64 bytes)
    {
        left_ -= bytes;
        if (left_ < 0)
            refuse();
    }

private:
    [[noreturn]] static void refuse();
    qint64 left_ = kBytesPerRead;
};

} // namespace appsrv
