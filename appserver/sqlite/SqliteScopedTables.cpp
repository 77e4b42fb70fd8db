#include "appserver/sqlite/SqliteScopedTables.h"

#include "components/UserError.h"

#include <QString>
#include <sqlite3.h>
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace appsrv {

using zorvik::UserError;

namespace {

constexpr char kModule[] = "zorvik_alcance";
// Rows a scan is guessed to find without any constraint: the tables'
// sizes are not known, only their indexes.
constexpr double kUnconstrainedRows = 1e6;
// Statements a table keeps prepared between scans, and constraint sets
// it remembers; past those, scans prepare their statement afresh.
constexpr size_t kIdleStatements = 16;
constexpr size_t kPlans = 128;

struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct Index {
    std::vector<int> columns;
    bool unique = false;
};

// What the main schema says of a table, read once when the reader starts.
struct Shape {
    std::string name; // as the main schema spells it
    std::vector<std::string> columns;
    std::vector<std::string> types;
    std::vector<Index> indexes;
    int company = -1; // COD_EMPR
    int user = -1;    // COD_USUA
    RowScope scope = RowScope::Companies;
};

std::string quoted(const std::string& identifier)
{
    const std::unique_ptr<char, decltype(&sqlite3_free)> q(sqlite3_mprintf("\"%w\"", identifier.c_str()),
                                                           &sqlite3_free);
    if (!q)
        throw UserError(QStringLiteral("No se pudo preparar la conexión de lectura: falta memoria."));
    return q.get();
}

std::string errorText(sqlite3* db)
{
    return sqlite3_errmsg(db);
}

[[noreturn]] void setupFailure(const std::string& why)
{
    throw UserError(QStringLiteral("No se pudo preparar la conexión de lectura: %1").arg(QString::fromStdString(why)));
}

struct Finalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

Statement prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        setupFailure(errorText(db));
    return Statement(st);
}

std::string text(sqlite3_stmt* st, int column)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return t ? t : "";
}

int columnNamed(const Shape& s, const char* name)
{
    for (size_t i = 0; i < s.columns.size(); ++i)
        if (strcasecmp(s.columns[i].c_str(), name) == 0)
            return int(i);
    return -1;
}

// The shape of main.<table>; no columns when there is no such table.
Shape readShape(sqlite3* db, const char* table)
{
    Shape s;
    s.name = table;
    Statement cols = prepare(db, "PRAGMA main.table_info(" + quoted(table) + ")");
    while (sqlite3_step(cols.get()) == SQLITE_ROW) {
        s.columns.push_back(text(cols.get(), 1));
        s.types.push_back(text(cols.get(), 2));
    }
    Statement list = prepare(db, "PRAGMA main.index_list(" + quoted(table) + ")");
    while (sqlite3_step(list.get()) == SQLITE_ROW) {
        Index index;
        index.unique = sqlite3_column_int(list.get(), 2) != 0;
        Statement info = prepare(db, "PRAGMA main.index_info(" + quoted(text(list.get(), 1)) + ")");
        while (sqlite3_step(info.get()) == SQLITE_ROW)
            index.columns.push_back(sqlite3_column_int(info.get(), 1));
        if (!index.columns.empty())
            s.indexes.push_back(std::move(index));
    }
    s.company = columnNamed(s, "COD_EMPR");
    s.user = columnNamed(s, "COD_USUA");
    return s;
}

} // namespace

struct SqliteScopedTables::Context {
    OwnReads reads;
    std::string me; // the user's code as an SQL literal
    std::map<std::string, Shape, NoCase> shapes;
};

namespace {

using Context = SqliteScopedTables::Context;

// The statements of one set of constraints, kept between scans.
struct Plan {
    std::vector<Statement> idle;
    int inUse = 0;
};

struct Table : sqlite3_vtab {
    sqlite3* db = nullptr;
    Context* context = nullptr;
    const Shape* shape = nullptr;
    std::unordered_map<std::string, Plan> plans; // by statement text
    size_t idle = 0;
};

struct Cursor : sqlite3_vtab_cursor {
    Plan* plan = nullptr;
    const char* planText = nullptr; // the idxStr of `plan`, alive while the cursor is
    Statement st;
    bool onRow = false;
    sqlite3_int64 row = 0;
};

Table& tableOf(sqlite3_vtab* vt)
{
    return *static_cast<Table*>(vt);
}

Cursor& cursorOf(sqlite3_vtab_cursor* c)
{
    return *static_cast<Cursor*>(c);
}

int fail(sqlite3_vtab* vt, int rc, const std::string& why)
{
    sqlite3_free(vt->zErrMsg);
    vt->zErrMsg = sqlite3_mprintf("%s", why.c_str());
    return rc;
}

int connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** error)
{
    auto* context = static_cast<Context*>(aux);
    const auto shape = argc > 2 ? context->shapes.find(argv[2]) : context->shapes.end();
    if (shape == context->shapes.end()) {
        *error = sqlite3_mprintf("%s: tabla desconocida", kModule);
        return SQLITE_ERROR;
    }
    const Shape& s = shape->second;
    // The declared types are the main table's: columns read through it are
    // typed as before.
    std::string declaration = "CREATE TABLE x(";
    for (size_t i = 0; i < s.columns.size(); ++i)
        declaration += (i ? ", " : "") + quoted(s.columns[i]) + " " + s.types[i];
    declaration += ")";
    if (const int rc = sqlite3_declare_vtab(db, declaration.c_str()); rc != SQLITE_OK)
        return rc;
    // Client text only: no view or trigger ever reads it.
    sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
    auto table = std::make_unique<Table>();
    table->db = db;
    table->context = context;
    table->shape = &s;
    *out = table.release();
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* vt)
{
    const std::unique_ptr<Table> owned(&tableOf(vt));
    return SQLITE_OK;
}

const char* comparison(unsigned char op)
{
    switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ:
        return "=";
    case SQLITE_INDEX_CONSTRAINT_GT:
        return ">";
    case SQLITE_INDEX_CONSTRAINT_LE:
        return "<=";
    case SQLITE_INDEX_CONSTRAINT_LT:
        return "<";
    case SQLITE_INDEX_CONSTRAINT_GE:
        return ">=";
    case SQLITE_INDEX_CONSTRAINT_IS:
        return "IS";
    case SQLITE_INDEX_CONSTRAINT_ISNULL:
        return "IS NULL";
    case SQLITE_INDEX_CONSTRAINT_ISNOTNULL:
        return "IS NOT NULL";
    default:
        return nullptr;
    }
}

bool hasValue(unsigned char op)
{
    return op != SQLITE_INDEX_CONSTRAINT_ISNULL && op != SQLITE_INDEX_CONSTRAINT_ISNOTNULL;
}

bool isEquality(unsigned char op)
{
    return op == SQLITE_INDEX_CONSTRAINT_EQ || op == SQLITE_INDEX_CONSTRAINT_IS;
}

// Rows a scan of `s` finds with equalities on `equal` and ranges on
// `ranged` (per column), as the best index would find them.
double estimatedRows(const Shape& s, const std::vector<bool>& equal, const std::vector<bool>& ranged, bool* unique)
{
    double best = kUnconstrainedRows;
    *unique = false;
    for (const Index& index : s.indexes) {
        size_t prefix = 0;
        while (prefix < index.columns.size() && equal[size_t(index.columns[prefix])])
            ++prefix;
        if (index.unique && prefix == index.columns.size()) {
            *unique = true;
            return 1;
        }
        double rows = kUnconstrainedRows / std::pow(10.0, double(prefix));
        if (prefix < index.columns.size() && ranged[size_t(index.columns[prefix])])
            rows /= 4;
        best = std::min(best, rows);
    }
    // Constraints the index does not take still thin out the rows.
    for (size_t i = 0; i < equal.size(); ++i)
        if (equal[i] || ranged[i])
            best /= 2;
    return std::max(best, 1.0);
}

// The numbered parameter `n`. (Not std::to_string: its table of digits
// would keep the library loaded after dlclose.)
std::string parameter(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "?%d", n);
    return text;
}

// The rows the user may read, with `company` standing for the row's
// company (a column, or the bound value it equals).
std::string restriction(const Context& c, const Shape& s, const std::string& company)
{
    const auto ofMyCompanies = [&] {
        return "EXISTS (SELECT 1 FROM main.GN_UEMPR u WHERE u.COD_USUA = " + c.me + " AND u.COD_EMPR = " + company +
               ")";
    };
    const auto mine = [&] { return "t." + quoted(s.columns[size_t(s.user)]) + " = " + c.me; };
    switch (s.scope) {
    case RowScope::Companies:
        return ofMyCompanies();
    case RowScope::Own:
        return mine();
    case RowScope::OwnCompanies:
        return mine() + " AND " + ofMyCompanies();
    }
    return "0";
}

// The statement a scan runs is the plan's text (idxStr): what it selects,
// its constraints as numbered parameters, and its order.
int bestIndex(sqlite3_vtab* vt, sqlite3_index_info* info)
{
    const Table& t = tableOf(vt);
    const Shape& s = *t.shape;
    const size_t n = s.columns.size();
    std::vector<bool> equal(n), ranged(n);
    std::string where;
    std::string company; // the value COD_EMPR equals, when there is one
    int arguments = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        const char* op = comparison(c.op);
        if (!c.usable || c.iColumn < 0 || !op)
            continue;
        // Compared by another collation, the main table's index would find other rows.
        if (const char* collation = sqlite3_vtab_collation(info, i); collation && strcasecmp(collation, "BINARY") != 0)
            continue;
        const size_t column = size_t(c.iColumn);
        where += " AND t." + quoted(s.columns[column]) + " " + op;
        if (hasValue(c.op)) {
            info->aConstraintUsage[i].argvIndex = ++arguments;
            where += " " + parameter(arguments);
            if (c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.iColumn == s.company && company.empty())
                company = parameter(arguments);
        }
        info->aConstraintUsage[i].omit = 1;
        (isEquality(c.op) || c.op == SQLITE_INDEX_CONSTRAINT_ISNULL ? equal : ranged)[column] = true;
    }
    std::string order;
    for (int i = 0; i < info->nOrderBy; ++i) {
        const auto& o = info->aOrderBy[i];
        if (o.iColumn < 0) {
            order.clear();
            break;
        }
        order += std::string(i ? ", " : " ORDER BY ") + "t." + quoted(s.columns[size_t(o.iColumn)]) +
                 (o.desc ? " DESC" : "");
    }
    info->orderByConsumed = order.empty() ? 0 : 1;
    // Only the columns the statement uses are read; the others stay null.
    std::string select = "SELECT ";
    for (size_t i = 0; i < n; ++i) {
        const bool used = i >= 63 || (info->colUsed & (sqlite3_uint64(1) << i)) != 0;
        select += (i ? ", " : "") + (used ? "t." + quoted(s.columns[i]) : std::string("NULL"));
    }
    if (company.empty() && s.company >= 0)
        company = "t." + quoted(s.columns[size_t(s.company)]);
    const std::string sql =
        select + " FROM main." + quoted(s.name) + " t WHERE " + restriction(*t.context, s, company) + where + order;
    info->idxStr = sqlite3_mprintf("%s", sql.c_str());
    if (!info->idxStr)
        return SQLITE_NOMEM;
    info->needToFreeIdxStr = 1;
    bool unique = false;
    const double rows = estimatedRows(s, equal, ranged, &unique);
    info->estimatedRows = sqlite3_int64(rows);
    info->estimatedCost = rows + (order.empty() ? 0 : rows * std::log2(rows + 1) / 10);
    if (unique)
        info->idxFlags |= SQLITE_INDEX_SCAN_UNIQUE;
    return SQLITE_OK;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    *out = std::make_unique<Cursor>().release();
    return SQLITE_OK;
}

// The cursor's statement goes back to its plan, reset, for the next scan.
void release(Table& t, Cursor& c)
{
    if (!c.st)
        return;
    sqlite3_reset(c.st.get());
    --c.plan->inUse;
    if (t.idle < kIdleStatements) {
        c.plan->idle.push_back(std::move(c.st));
        ++t.idle;
    }
    c.st.reset();
    c.plan = nullptr;
    c.planText = nullptr;
    c.onRow = false;
}

int close(sqlite3_vtab_cursor* cursor)
{
    const std::unique_ptr<Cursor> owned(&cursorOf(cursor));
    release(tableOf(cursor->pVtab), *owned);
    return SQLITE_OK;
}

// Plans no scan uses any more go, with their statements, when there are
// too many of them.
void forgetPlans(Table& t)
{
    for (auto it = t.plans.begin(); it != t.plans.end();) {
        if (it->second.inUse > 0) {
            ++it;
            continue;
        }
        t.idle -= it->second.idle.size();
        it = t.plans.erase(it);
    }
}

int step(Cursor& c)
{
    Table& t = tableOf(c.pVtab);
    const OwnReads::Scope own(t.context->reads);
    const int rc = sqlite3_step(c.st.get());
    c.onRow = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return SQLITE_OK;
    // The statement's own code (an interrupt at the deadline, a lock), for
    // the client's statement to fail with.
    return fail(&t, sqlite3_extended_errcode(t.db), errorText(t.db));
}

int bindAndStep(Cursor& c, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (const int rc = sqlite3_bind_value(c.st.get(), i + 1, argv[i]); rc != SQLITE_OK)
            return fail(c.pVtab, rc, errorText(tableOf(c.pVtab).db));
    return step(c);
}

int filter(sqlite3_vtab_cursor* cursor, int, const char* idxStr, int argc, sqlite3_value** argv)
{
    Cursor& c = cursorOf(cursor);
    Table& t = tableOf(cursor->pVtab);
    c.row = 0;
    // Scanned again with other values (the inner side of a join): the
    // same statement, reset.
    if (c.st && c.planText == idxStr) {
        sqlite3_reset(c.st.get());
        return bindAndStep(c, argc, argv);
    }
    release(t, c);
    const std::string sql(idxStr);
    auto found = t.plans.find(sql);
    if (found == t.plans.end()) {
        if (t.plans.size() >= kPlans)
            forgetPlans(t);
        found = t.plans.emplace(sql, Plan{}).first;
    }
    Plan& plan = found->second;
    if (!plan.idle.empty()) {
        c.st = std::move(plan.idle.back());
        plan.idle.pop_back();
        --t.idle;
    } else {
        const OwnReads::Scope own(t.context->reads);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(t.db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
            SQLITE_OK)
            return fail(&t, sqlite3_extended_errcode(t.db), errorText(t.db));
        c.st.reset(st);
    }
    c.plan = &plan;
    c.planText = idxStr;
    ++plan.inUse;
    return bindAndStep(c, argc, argv);
}

int next(sqlite3_vtab_cursor* cursor)
{
    Cursor& c = cursorOf(cursor);
    ++c.row;
    return step(c);
}

int eof(sqlite3_vtab_cursor* cursor)
{
    return cursorOf(cursor).onRow ? 0 : 1;
}

int column(sqlite3_vtab_cursor* cursor, sqlite3_context* out, int i)
{
    sqlite3_result_value(out, sqlite3_column_value(cursorOf(cursor).st.get(), i));
    return SQLITE_OK;
}

// The row's place in the scan: the main table's own rowid stays unseen.
int rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* out)
{
    *out = cursorOf(cursor).row + 1;
    return SQLITE_OK;
}

const sqlite3_module kScopedModule = {
    /* iVersion */ 0,
    /* xCreate */ &connect,
    /* xConnect */ &connect,
    /* xBestIndex */ &bestIndex,
    /* xDisconnect */ &disconnect,
    /* xDestroy */ &disconnect,
    /* xOpen */ &open,
    /* xClose */ &close,
    /* xFilter */ &filter,
    /* xNext */ &next,
    /* xEof */ &eof,
    /* xColumn */ &column,
    /* xRowid */ &rowid,
    /* xUpdate */ nullptr,
    /* xBegin */ nullptr,
    /* xSync */ nullptr,
    /* xCommit */ nullptr,
    /* xRollback */ nullptr,
    /* xFindFunction */ nullptr,
    /* xRename */ nullptr,
    /* xSavepoint */ nullptr,
    /* xRelease */ nullptr,
    /* xRollbackTo */ nullptr,
    /* xShadowName */ nullptr,
};

void destroyContext(void* p)
{
    const std::unique_ptr<Context> owned(static_cast<Context*>(p));
}

} // namespace

SqliteScopedTables::SqliteScopedTables(sqlite3* db, const QByteArray& userLiteral)
    : db_(db)
{
    auto context = std::make_unique<Context>();
    context->me = userLiteral.toStdString();
    // On success the connection owns the context; on failure SQLite has
    // already destroyed it.
    Context* const kept = context.release();
    if (sqlite3_create_module_v2(db_, kModule, &kScopedModule, kept, &destroyContext) != SQLITE_OK)
        setupFailure(errorText(db_));
    context_ = kept;
}

void SqliteScopedTables::add(const char* table, RowScope scope)
{
    Shape s = readShape(db_, table);
    if (s.columns.empty())
        return;
    if ((scope != RowScope::Own && s.company < 0) || (scope != RowScope::Companies && s.user < 0))
        setupFailure(std::string("la tabla ") + table + " no tiene las columnas de empresa y usuario");
    s.scope = scope;
    context_->shapes[s.name] = std::move(s);
    char* error = nullptr;
    const std::string sql = "CREATE VIRTUAL TABLE temp." + quoted(table) + " USING " + kModule;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : errorText(db_);
        sqlite3_free(error);
        setupFailure(why);
    }
}

OwnReads& SqliteScopedTables::ownReads() const
{
    return context_->reads;
}

} // namespace appsrv
