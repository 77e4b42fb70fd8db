#pragma once
// A lexical look at statement text sent by clients, before anything is
// prepared: does it hold more than one statement, what is its first keyword,
// which named placeholders does it use. Quotes, quoted identifiers and
// comments are skipped, so a ';' or ':' inside them counts for nothing.
// It gives an early, friendly refusal only: what may run is decided by the
// database (one statement per prepare, a role that may only read).
#include <QString>
#include <QStringList>

namespace appsrv {

struct StatementScan {
    QString statement;        // the text up to a final ';', without it
    QString firstKeyword;     // upper case; empty when there is none
    QStringList placeholders; // ":name" placeholders without the colon, first use order, no repeats
    QString numbered;         // with `postgres`: the statement with each ":name" as "$n" (n from 1, by the list)
    bool severalStatements = false;
};

// `postgres` adds PostgreSQL's lexing: dollar-quoted strings, E'' strings with
// backslash escapes and nested block comments.
StatementScan scanStatement(const QString& text, bool postgres);

// True for the keywords a read-only query may begin with.
bool isQueryKeyword(const QString& upperKeyword);

} // namespace appsrv
