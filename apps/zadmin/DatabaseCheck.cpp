/*
 * Examines an installed database and lists what would keep the module from working with it. The
 * work is done by a Checker used once: run() reads the schema version and the tables present, and
 * those two facts decide which later checks are made, so that a check does not query something
 * known to be absent. Each check adds its findings to one list, in the order made, and goes on, so
 * that one run shows as much as possible. The code reads the catalogs and tables and changes
 * nothing; the repairs are named in the messages.
 */
#include "apps/zadmin/DatabaseCheck.h"

#include "apps/zadmin/AdminQuery.h"
#include "apps/zadmin/UserAdmin.h"
#include "appserver/SchemaVersion.h"
#include "appserver/TableDef.h"
#include "components/UserError.h"

namespace zadmin {

namespace {

// The reader role holds the SELECT rights and the writer role is expected to be a member of it, so
// what is open to the reader is open to the writer too.
constexpr char kReader[] = "zorvik_lector";
constexpr char kWriter[] = "zorvik_usuario";
constexpr int kIdentityVersion = 7; // the step that gives the parameter records their identity
constexpr int kHistoryVersion = 8;  // the step that keeps the history of changes

// The tables whose changes the history keeps, and the history's own.
const QStringList kHistoryOf{QStringLiteral("NM_ECOPR"), QStringLiteral("GN_DISRE")};
// GN_HISTO has to stay first: postgresHistory() uses entry 0 as the table whose owner must also
// own the history function.
const QStringList kHistoryTables{QStringLiteral("GN_HISTO"), QStringLiteral("GN_HISCA")};
// SQLite: one trigger a table and operation (migrations/008-sqlite.sql).
const QStringList kSqliteHistoryTriggers{QStringLiteral("ALTA"), QStringLiteral("CAMBIO"), QStringLiteral("BAJA")};

// What sql/access-postgresql.sql gives beyond SELECT on every table; a fresh
// installation passes these checks (tests/admin), so the two stay in step.
const QStringList kWrittenTables{QStringLiteral("NM_ECOPR"), QStringLiteral("GN_NOTAS"), QStringLiteral("GN_FILTR"),
                                 QStringLiteral("GN_DISRE")};
// Names are compared with the tables present with regard to case, so each must be spelled as
// schemaTables() spells it, capitals or not; a name that differs is passed over without a finding.
// The case is lowered only for the query.
const QStringList kCompanyTables{
    QStringLiteral("GN_EMPRE"), QStringLiteral("GN_INFSC"), QStringLiteral("NM_ENTID"), QStringLiteral("GN_TERCE"),
    QStringLiteral("NM_NCCON"), QStringLiteral("nm_tnomi"), QStringLiteral("nm_gprot"), QStringLiteral("gn_ccost"),
    QStringLiteral("nm_gacon"), QStringLiteral("NM_ECOPR"), QStringLiteral("GN_UEMPR"), QStringLiteral("GN_FILTR"),
    QStringLiteral("GN_DISRE"), QStringLiteral("GN_NOTAS"), QStringLiteral("GN_HISTO"), QStringLiteral("GN_HISCA")};
// The reader role must not be able to read these; the check on them is the reverse of the one on
// the other columns of GN_USUAR.
const QStringList kPasswordColumns{QStringLiteral("sal_usua"), QStringLiteral("has_usua"), QStringLiteral("ite_usua")};

// The volatile functions of pg_catalog that step 6 of the schema
// (migrations/006-postgresql.sql) leaves open: to every role, and to the
// users' role only. A fresh installation passes the check (tests/admin), so
// the two lists stay in step.
const QStringList kOpenVolatile{
    QStringLiteral("now"),         QStringLiteral("clock_timestamp"),    QStringLiteral("statement_timestamp"),
    QStringLiteral("random"),      QStringLiteral("pg_current_xact_id"), QStringLiteral("pg_xact_status"),
    QStringLiteral("txid_current")};
// Added to the list above for the writer role alone. Held by PUBLIC or the reader, the same
// functions are reported.
const QStringList kUsersVolatile{QStringLiteral("set_config"), QStringLiteral("nextval"), QStringLiteral("currval")};

// Gathers the findings of one run. It keeps references to the database and its connection, so the
// AdminDatabase has to outlive it.
class Checker {
public:
    explicit Checker(AdminDatabase& database)
        : database_(database),
          db_(database.db())
    {}

    // The order matters: the version and the list of present tables come first because the later
    // steps depend on them, and identified_ has to be set before postgresRights() reads it.
    QList<Finding> run()
    {
        const int version = appsrv::schemaVersion(db_);
        // Without a schema the remaining checks would just repeat that each table is missing, so
        // one problem is reported and the run ends.
        if (version == 0) {
            problem(QStringLiteral("No tiene las tablas de Zorvik: instálela con zadmin instalar."));
            return findings_;
        }
        // A version that does not fit becomes a finding instead of ending the run, so the rest of
        // the database is still examined.
        try {
            appsrv::requireCurrentSchema(db_);
        } catch (const zorvik::UserError& e) {
            problem(e.message());
        }
        // Missing tables are reported once, here. Later checks look in this list and pass over an
        // absent table.
        QStringList present;
        for (const QString& t : appsrv::schemaTables()) {
            if (appsrv::hasTable(db_, t))
                present << t;
            else
                problem(QStringLiteral("Falta la tabla %1.").arg(t.toUpper()));
        }
        // At version 6, for instance, this is false: the identity column does not exist yet, and a
        // query on it would fail and end the whole check.
        identified_ = present.contains(QLatin1String("NM_ECOPR")) && version >= kIdentityVersion;
        if (identified_)
            identities(appsrv::parameterTable());
        // An older schema has no history to examine; its age has already been reported above.
        if (version >= kHistoryVersion) {
            if (database_.isPostgres())
                postgresHistory(present);
            else
                sqliteHistory(present);
        }
        if (database_.isPostgres())
            postgresRights(present);
        // The users' check reads both tables, so both must exist. GN_EMPRE is needed by just one
        // of its queries and is passed as a flag.
        if (present.contains(QLatin1String("GN_USUAR")) && present.contains(QLatin1String("GN_UEMPR")))
            users(present.contains(QLatin1String("GN_EMPRE")));
        return findings_;
    }

private:
    void problem(const QString& text) { findings_.append({Finding::Kind::Problem, text}); }
    void notice(const QString& text) { findings_.append({Finding::Kind::Notice, text}); }

    // Reads one cell as true or false. No row and NULL both count as false, which matters for the
    // privilege functions: they return NULL when to_regclass() finds no such table.
    bool yes(const QString& statement, const QVariantList& values)
    {
        return selectValue(db_, statement, values).toBool();
    }

    // Reports the missing role itself, so callers only test the result. They must do so before
    // asking about its rights: PostgreSQL raises an error for an unknown role name, and that would
    // end the check.
    bool roleExists(const char* role)
    {
        if (yes(QStringLiteral("SELECT COUNT(*) > 0 FROM pg_roles WHERE rolname = ?"), {QLatin1String(role)}))
            return true;
        problem(QStringLiteral("Falta el rol %1.").arg(QLatin1String(role)));
        return false;
    }

    // On the whole table, or (INSERT and UPDATE) on its columns: a table whose
    // identity the database gives is written column by column.
    bool tablePrivilege(const char* role, const QString& table, const char* privilege)
    {
        // DELETE exists for whole tables only. SELECT is asked of the whole table on purpose, so a
        // grant on some columns is not enough; for INSERT and UPDATE one permitted column is.
        const QString check =
            qstrcmp(privilege, "DELETE") == 0 || qstrcmp(privilege, "SELECT") == 0
                ? QStringLiteral("SELECT has_table_privilege(?, CAST(to_regclass(?) AS oid), ?)")
                : QStringLiteral("SELECT has_any_column_privilege(?, CAST(to_regclass(?) AS oid), ?)");
        return yes(check, {QLatin1String(role), table.toLower(), QLatin1String(privilege)});
    }

    // Every row has the identity it is found again by, and keeps getting one
    // whoever inserts it.
    void identities(const appsrv::TableDef& table)
    {
        const int i = table.identityIndex();
        // A negative index means that the table defines no identity column, so there is nothing to
        // check.
        if (i < 0)
            return;
        const QString column = table.columns[i].name;
        // Table and column names cannot be bound as values, so they are put into the text; both
        // come from the table definition in the program.
        const int missing =
            selectValue(db_, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL").arg(table.name, column))
                .toInt();
        if (missing > 0)
            problem(
                QStringLiteral("%1 registros de %2 no tienen identidad (%3): no se podrán encontrar de nuevo si "
                               "otro usuario cambia su llave. Ejecute zadmin actualizar o revise quién los escribió.")
                    .arg(missing)
                    .arg(table.name, column));
        // On PostgreSQL the identity comes from a sequence, which identityRights() examines.
        if (database_.isPostgres())
            return;
        // On SQLite the identity of a new row comes from a trigger.
        if (!yes(QStringLiteral("SELECT COUNT(*) > 0 FROM sqlite_master WHERE type = 'trigger' AND name = ?"),
                 {table.name + QStringLiteral("_IDENTIDAD")}))
            problem(QStringLiteral("Falta el disparador %1_IDENTIDAD que da la identidad a cada registro nuevo de %1: "
                                   "restáurelo como lo crea la versión 7 del esquema.")
                        .arg(table.name));
    }

    // Every write of the tables is recorded by a trigger that reads the
    // server's session row, which holds nothing outside its transaction.
    void sqliteHistory(const QStringList& present)
    {
        for (const QString& table : kHistoryOf) {
            if (!present.contains(table))
                continue;
            for (const QString& operation : kSqliteHistoryTriggers) {
                // Gives names such as NM_ECOPR_HISTORIA_ALTA, three for each table. The query also
                // compares tbl_name, so a trigger of the right name on another table does not
                // count.
                const QString trigger = table + QStringLiteral("_HISTORIA_") + operation;
                if (!yes(QStringLiteral("SELECT COUNT(*) > 0 FROM sqlite_master WHERE type = 'trigger' AND name = ? "
                                        "AND tbl_name = ?"),
                         {trigger, table}))
                    problem(QStringLiteral("Falta el disparador %1 del historial de cambios de %2: esas escrituras no "
                                           "quedan en el historial; restáurelo como lo crea la versión 8 del esquema.")
                                .arg(trigger, table));
            }
        }
        if (!appsrv::hasTable(db_, QStringLiteral("GN_HISES"))) {
            problem(QStringLiteral("Falta la tabla GN_HISES, de la que el historial de cambios toma el usuario: "
                                   "restáurela como la crea la versión 8 del esquema."));
            // The count below would fail on a missing table, so the check stops here.
            return;
        }
        // The session row belongs to a write in progress. One that remains afterwards would lend
        // its user to later writes by other programs, so even a single row is a problem.
        const int left = selectValue(db_, QStringLiteral("SELECT COUNT(*) FROM GN_HISES")).toInt();
        if (left > 0)
            problem(QStringLiteral("La tabla GN_HISES tiene %1 fila(s) fuera de una escritura del servidor: el "
                                   "historial atribuiría a ese usuario lo que escriban otros programas; vacíela "
                                   "(DELETE FROM GN_HISES).")
                        .arg(left));
    }

    // The trigger of each table, enabled, runs the function as the tables'
    // owner with a pinned search_path; nobody else writes the history.
    void postgresHistory(const QStringList& present)
    {
        for (const QString& table : kHistoryOf) {
            if (!present.contains(table))
                continue;
            const QString trigger = table.toLower() + QStringLiteral("_historia");
            // Has three outcomes: no row when the trigger is missing or calls another function,
            // false when it exists but is disabled ('D'), and true when it works. That is why the
            // QVariant is kept and tested for validity before its value.
            const QVariant enabled =
                selectValue(db_,
                            QStringLiteral("SELECT t.tgenabled <> 'D' FROM pg_trigger t JOIN pg_proc p ON p.oid = "
                                           "t.tgfoid WHERE t.tgrelid = CAST(to_regclass(?) AS oid) AND t.tgname = ? "
                                           "AND p.proname = 'gn_historia'"),
                            {table.toLower(), trigger});
            if (!enabled.isValid())
                problem(QStringLiteral("Falta el disparador %1 del historial de cambios de %2: esas escrituras no "
                                       "quedan en el historial; restáurelo como lo crea la versión 8 del esquema.")
                            .arg(trigger, table));
            else if (!enabled.toBool())
                problem(QStringLiteral("El disparador %1 del historial de cambios de %2 está desactivado: actívelo "
                                       "(ALTER TABLE %2 ENABLE TRIGGER %1).")
                            .arg(trigger, table));
        }
        // Yields the function and the owner of gn_histo in one row: SECURITY DEFINER, same owner,
        // fixed search_path, then the two owners' names for the message. 'search_path=' has 12
        // characters, hence left(s, 12). A function without settings has a null proconfig, which
        // unnests to nothing and so counts as not fixed.
        const Rows function = selectRows(
            db_, QStringLiteral("SELECT p.prosecdef, p.proowner = c.relowner, "
                                "EXISTS (SELECT 1 FROM unnest(p.proconfig) AS s WHERE left(s, 12) = 'search_path='), "
                                "pg_get_userbyid(p.proowner), pg_get_userbyid(c.relowner) "
                                "FROM pg_proc p, pg_class c WHERE p.proname = 'gn_historia' "
                                "AND p.pronamespace = CAST(current_schema() AS regnamespace) "
                                "AND c.oid = CAST(to_regclass('gn_histo') AS oid)"));
        if (function.isEmpty()) {
            // The query also returns nothing when gn_histo itself is missing. That table has been
            // reported already, so the function is blamed only when the table is there.
            if (present.contains(kHistoryTables[0]))
                problem(QStringLiteral("Falta la función gn_historia() que escribe el historial de cambios: "
                                       "restáurela como la crea la versión 8 del esquema."));
        } else {
            const QVariantList& f = function[0];
            if (!f.value(0).toBool())
                problem(
                    QStringLiteral("La función gn_historia() no es SECURITY DEFINER: los usuarios, que no "
                                   "pueden escribir el historial, no podrán guardar; devuélvale SECURITY DEFINER."));
            // With SECURITY DEFINER the function runs with its owner's rights, so another owner
            // than that of the tables might not be allowed to write the history.
            if (!f.value(1).toBool())
                problem(QStringLiteral("La función gn_historia() pertenece a %1 y no a %2, el dueño de las tablas: "
                                       "devuélvasela (ALTER FUNCTION gn_historia() OWNER TO %2).")
                            .arg(f.value(3).toString(), f.value(4).toString()));
            if (!f.value(2).toBool())
                problem(QStringLiteral("La función gn_historia() no fija su search_path: quien la llame podría "
                                       "cambiar lo que escribe; fíjelo como lo hace la versión 8 del esquema."));
        }
        for (const QString& t : kHistoryTables) {
            if (!present.contains(t))
                continue;
            // Tries eight pairs of role and privilege for each table. The existence test stands
            // first because && stops there, and the privilege query would raise an error for an
            // unknown role. roleExists() is not used, since it would report the same missing role
            // again at every pair.
            for (const char* role : {kReader, kWriter})
                for (const char* privilege : {"INSERT", "UPDATE", "DELETE", "TRUNCATE"})
                    if (yes(QStringLiteral("SELECT COUNT(*) > 0 FROM pg_roles WHERE rolname = ?"),
                            {QLatin1String(role)}) &&
                        yes(QStringLiteral("SELECT has_table_privilege(?, CAST(to_regclass(?) AS oid), ?)"),
                            {QLatin1String(role), t.toLower(), QLatin1String(privilege)}))
                        problem(QStringLiteral("El rol %1 tiene %2 sobre la tabla %3 del historial, que solo escribe "
                                               "la base de datos: retírele ese permiso.")
                                    .arg(QLatin1String(role), QLatin1String(privilege), t));
        }
    }

    // The identity is the database's: the users' role may not write it, and
    // nobody but the database draws from its sequence.
    void identityRights(const appsrv::TableDef& table)
    {
        const int i = table.identityIndex();
        if (i < 0)
            return;
        // PostgreSQL stores unquoted names in lower case, and these functions compare the column
        // name as given, without folding it, so it is lowered here and raised again for the
        // messages.
        const QString column = table.columns[i].name.toLower();
        // A grant on the whole table counts as one on each column, so either kind is found here.
        for (const char* privilege : {"INSERT", "UPDATE"})
            if (yes(QStringLiteral("SELECT has_column_privilege(?, CAST(to_regclass(?) AS oid), ?, ?)"),
                    {QLatin1String(kWriter), table.name.toLower(), column, QLatin1String(privilege)}))
                problem(QStringLiteral("El rol %1 tiene %2 sobre la columna %3 de %4, que da la base de datos: "
                                       "retírele ese permiso.")
                            .arg(QLatin1String(kWriter), QLatin1String(privilege), column.toUpper(), table.name));
        const QString sequence =
            selectValue(db_, QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"), {table.name.toLower(), column})
                .toString();
        // NULL from the server becomes an empty string: the column has no sequence. There is then
        // nothing whose rights could be asked, so the function returns.
        if (sequence.isEmpty()) {
            problem(QStringLiteral("Falta la secuencia que da la identidad a cada registro nuevo de %1 (columna %2): "
                                   "devuélvale su identidad (GENERATED ALWAYS AS IDENTITY).")
                        .arg(table.name, column.toUpper()));
            return;
        }
        // Either right is enough to call nextval(), and UPDATE also permits setval(), so neither
        // role may hold one of them.
        for (const char* role : {kReader, kWriter})
            for (const char* privilege : {"USAGE", "UPDATE"})
                if (yes(QStringLiteral("SELECT has_sequence_privilege(?, ?, ?)"),
                        {QLatin1String(role), sequence, QLatin1String(privilege)}))
                    problem(QStringLiteral("El rol %1 tiene %2 sobre la secuencia %3: la identidad de los registros "
                                           "la da solo la base de datos; retírele ese permiso.")
                                .arg(QLatin1String(role), QLatin1String(privilege), sequence));
    }

    // Compares the rights of the two roles with what the module needs, in both directions: a
    // missing right is reported, and so is one that opens passwords, identities or functions.
    // Checks on a role are skipped when it does not exist.
    void postgresRights(const QStringList& present)
    {
        // Both calls are made before either result is tested, so one run reports both roles when
        // both are missing.
        const bool reader = roleExists(kReader);
        const bool writer = roleExists(kWriter);
        if (reader && writer &&
            !yes(QStringLiteral("SELECT pg_has_role(?, ?, 'MEMBER')"),
                 {QLatin1String(kWriter), QLatin1String(kReader)}))
            problem(QStringLiteral("El rol %1 no tiene el rol %2: los usuarios no podrán leer.")
                        .arg(QLatin1String(kWriter), QLatin1String(kReader)));
        if (reader) {
            for (const QString& t : present) {
                // GN_USUAR is left out because it is granted column by column: SELECT on the whole
                // table would include the password columns. The block below checks its columns one
                // at a time.
                if (t.compare(QLatin1String("GN_USUAR"), Qt::CaseInsensitive) != 0 &&
                    !tablePrivilege(kReader, t, "SELECT"))
                    problem(QStringLiteral("El rol %1 no puede leer la tabla %2 (falta GRANT SELECT).")
                                .arg(QLatin1String(kReader), t.toUpper()));
            }
            if (present.contains(QLatin1String("GN_USUAR"))) {
                for (const QString& c :
                     {QStringLiteral("cod_usua"), QStringLiteral("nom_usua"), QStringLiteral("tip_usua")})
                    if (!yes(QStringLiteral("SELECT has_column_privilege(?, 'gn_usuar', ?, 'SELECT')"),
                             {QLatin1String(kReader), c}))
                        problem(QStringLiteral("El rol %1 no puede leer la columna %2 de GN_USUAR.")
                                    .arg(QLatin1String(kReader), c.toUpper()));
                // Here a right that exists is the problem, so the test is not negated as it is in
                // the loop above.
                for (const QString& c : kPasswordColumns)
                    if (yes(QStringLiteral("SELECT has_column_privilege(?, 'gn_usuar', ?, 'SELECT')"),
                            {QLatin1String(kReader), c}))
                        problem(
                            QStringLiteral(
                                "El rol %1 puede leer la columna de contraseñas %2 de GN_USUAR: retírele ese permiso.")
                                .arg(QLatin1String(kReader), c.toUpper()));
            }
        }
        // The query names both roles, and an unknown one would make it fail.
        if (reader && writer)
            volatileFunctions();
        if (writer) {
            for (const QString& t : kWrittenTables)
                for (const char* privilege : {"INSERT", "UPDATE", "DELETE"})
                    if (present.contains(t) && !tablePrivilege(kWriter, t, privilege))
                        problem(QStringLiteral("El rol %1 no tiene %2 sobre la tabla %3.")
                                    .arg(QLatin1String(kWriter), QLatin1String(privilege), t));
            // Needs the identity column, and asks about the reader role too when it comes to the
            // sequence.
            if (identified_)
                identityRights(appsrv::parameterTable());
        }
        // Needs neither role, so it runs even when both are missing. It reads whether row security
        // is switched on for the table; it does not look at the policies.
        for (const QString& t : kCompanyTables)
            if (present.contains(t) &&
                !yes(QStringLiteral("SELECT relrowsecurity FROM pg_class WHERE oid = CAST(to_regclass(?) AS oid)"),
                     {t.toLower()}))
                problem(QStringLiteral(
                            "La tabla %1 no tiene la seguridad por filas que limita cada usuario a sus empresas.")
                            .arg(t.toUpper()));
    }

    // Every volatile function, in any schema, that PUBLIC or one of the
    // module's roles may run beyond the lists above.
    void volatileFunctions()
    {
        // The lists travel as one bound text each and are split again by string_to_array(), so a
        // name in them must not contain a comma.
        const QString open = kOpenVolatile.join(QLatin1Char(','));
        const QString users = (kOpenVolatile + kUsersVolatile).join(QLatin1Char(','));
        // Tests each volatile function against three grantees, each with its own list, and joins
        // the grantees that may run it in the order of r.n. The lists excuse functions of
        // pg_catalog only, so one called now in another schema is still found. If PUBLIC may run
        // nextval, the result names PUBLIC and zorvik_lector but not zorvik_usuario, whose list
        // has it. The bound values follow the order of the question marks in VALUES.
        const Rows found =
            selectRows(db_,
                       QStringLiteral("SELECT CAST(p.oid AS regprocedure), string_agg(r.name, ', ' ORDER BY r.n) "
                                      "FROM pg_proc p, (VALUES (1, 'PUBLIC', 'public', ?), (2, ?, ?, ?), (3, ?, ?, ?)) "
                                      "AS r(n, name, role, allowed) "
                                      "WHERE p.provolatile = 'v' AND has_function_privilege(r.role, p.oid, 'EXECUTE') "
                                      "AND NOT (p.pronamespace = CAST('pg_catalog' AS regnamespace) "
                                      "AND p.proname = ANY (string_to_array(r.allowed, ','))) "
                                      "GROUP BY p.oid ORDER BY 1"),
                       {open, QLatin1String(kReader), QLatin1String(kReader), open, QLatin1String(kWriter),
                        QLatin1String(kWriter), users});
        // A database that never had them taken would list the whole catalog.
        constexpr qsizetype kNamed = 20;
        // With 53 functions found, 20 get a finding of their own and one more finding counts the
        // other 33. mid() stops at the end of a shorter list. The joined grantees fit straight
        // into the REVOKE of the message.
        for (const QVariantList& r : found.mid(0, kNamed))
            problem(QStringLiteral("La función %1 tiene efectos y la pueden ejecutar %2: retíreles ese permiso "
                                   "(REVOKE EXECUTE ON FUNCTION %1 FROM %2).")
                        .arg(r.value(0).toString(), r.value(1).toString()));
        if (found.size() > kNamed)
            problem(QStringLiteral("Otras %1 funciones con efectos siguen abiertas; zadmin actualizar las retira de "
                                   "una base de datos de una versión anterior.")
                        .arg(found.size() - kNamed));
    }

    // Looks for assignments that lead nowhere, from both sides, and then for users who exist but
    // cannot work. The first kind are problems, the second notices, so the latter alone do not
    // change the exit status of `verificar`.
    void users(bool companiesPresent)
    {
        if (companiesPresent) {
            for (const QVariantList& r : selectRows(
                     db_, QStringLiteral("SELECT u.COD_USUA, u.COD_EMPR FROM GN_UEMPR u WHERE NOT EXISTS "
                                         "(SELECT 1 FROM GN_EMPRE e WHERE e.COD_EMPR = u.COD_EMPR) ORDER BY 1, 2")))
                problem(QStringLiteral("El usuario %1 tiene asignada la empresa %2, que no existe.")
                            .arg(r.value(0).toString().trimmed())
                            .arg(r.value(1).toInt()));
        }
        // DISTINCT gives one finding for each unknown user, however many companies GN_UEMPR
        // assigns to that code.
        for (const QVariantList& r :
             selectRows(db_, QStringLiteral("SELECT DISTINCT u.COD_USUA FROM GN_UEMPR u WHERE NOT EXISTS "
                                            "(SELECT 1 FROM GN_USUAR s WHERE s.COD_USUA = u.COD_USUA) ORDER BY 1")))
            problem(QStringLiteral("GN_UEMPR asigna empresas a %1, que no está en la tabla de usuarios.")
                        .arg(r.value(0).toString().trimmed()));
        UserAdmin admin(database_);
        // Uses the same list as `usuario lista`, so both commands agree on who can sign in. A user
        // with neither companies nor a sign-in gets two notices.
        for (const UserRow& u : admin.list()) {
            if (u.companies.isEmpty())
                notice(QStringLiteral("El usuario %1 no tiene empresas asignadas: no podrá trabajar.").arg(u.code));
            // The reason differs by backend: on PostgreSQL a login role that belongs to the writer
            // role is needed, on SQLite a stored password.
            if (!u.canSignIn)
                notice(database_.isPostgres()
                           ? QStringLiteral(
                                 "El usuario %1 no podrá entrar: falta el rol de inicio de sesión %2 con el rol %3.")
                                 .arg(u.code, roleOf(u.code), QLatin1String(kWriter))
                           : QStringLiteral("El usuario %1 no tiene contraseña: no podrá entrar.").arg(u.code));
        }
    }

    AdminDatabase& database_;
    // Refers to the connection inside database_, so queries made here and those of UserAdmin run
    // on the same one.
    QSqlDatabase& db_;
    QList<Finding> findings_;
    // Set by run() and read by postgresRights(); false also when the parameter table is missing.
    bool identified_ = false; // the records have their identity column (schema step 7)
};

} // namespace

// Each call uses a new Checker, so findings of an earlier run do not carry over. A failed query is
// thrown as an exception and is not turned into a finding.
QList<Finding> checkDatabase(AdminDatabase& database)
{
    return Checker(database).run();
}

} // namespace zadmin
