/*
 * Adds, changes, removes and lists the users of the suite, and checks the codes typed for them. A
 * user is a row of GN_USUAR plus one row of GN_UEMPR for each company; on PostgreSQL it also has a
 * login role named after the code, which holds the password, while elsewhere a hash is kept in the
 * user's row. The methods that write open a transaction, check first and commit last, so a refusal
 * leaves before anything is committed. They expect codes in the form userCode returns.
 */
#include "apps/zadmin/UserAdmin.h"

#include "apps/zadmin/AdminQuery.h"
#include "appserver/MaintenanceTransaction.h"
#include "appserver/PasswordHash.h"
#include "appserver/postgresql/PgDriver.h"
#include "components/UserError.h"

#include <QRegularExpression>
#include <QSet>
#include <libpq-fe.h>

#include <memory>

namespace zadmin {

using zorvik::UserError;

// Gives the one spelling under which a user is stored: " ana_1 " becomes ANA_1. The narrow set of
// characters also lets roleOf derive a role name by changing the case alone.
QString userCode(const QString& typed)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,7}$"));
    const QString code = typed.trimmed();
    if (!valid.match(code).hasMatch())
        throw UserError(
            QStringLiteral("El código de usuario \"%1\" no es válido: una letra seguida de letras, dígitos o "
                           "\"_\", hasta 8 en total.")
                .arg(code));
    return code.toUpper();
}

// Parses a list such as "1, 2,,1" into 1 and 2: blanks around a number and empty parts between
// commas are dropped, and the order typed is kept. Whether the companies exist is left to
// requireCompanies.
QList<int> companyList(const QString& text)
{
    QList<int> out;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int c = part.trimmed().toInt(&ok);
        if (!ok || c < 1 || c > 32767)
            throw UserError(QStringLiteral("\"%1\" no es un código de empresa (1 a 32767).").arg(part.trimmed()));
        // A repeated code would make insertCompanies insert the same user and company twice.
        if (!out.contains(c))
            out << c;
    }
    if (out.isEmpty())
        throw UserError(QStringLiteral("Indique al menos una empresa, por ejemplo 1,2."));
    return out;
}

// PostgreSQL folds unquoted names to lower case, so a role created as ana_1 can be written without
// quotes. list() builds the same name in SQL; the two must change together.
QString roleOf(const QString& code)
{
    return code.toLower();
}

namespace {

// The role's password as PostgreSQL keeps it (SCRAM by the server's
// password_encryption), computed by libpq here: the password itself never
// reaches the server, its logs or its statements.
QString passwordVerifier(QSqlDatabase& db, const QString& role, const QString& password)
{
    const QByteArray pw = password.toUtf8();
    const QByteArray user = role.toUtf8();
    // With a null algorithm libpq asks the server for its password_encryption, so the connection
    // must be usable at this point. The result is allocated by libpq and has to be released with
    // PQfreemem. The role name matters too: an md5 verifier is salted with it and would not work
    // for another role.
    const std::unique_ptr<char, decltype(&PQfreemem)> verifier(
        PQencryptPasswordConn(appsrv::libpqConnection(db), pw.constData(), user.constData(), nullptr), &PQfreemem);
    if (!verifier)
        throw UserError(QStringLiteral("No se pudo cifrar la contraseña del usuario; intente de nuevo."),
                        QString::fromUtf8(PQerrorMessage(appsrv::libpqConnection(db))).trimmed());
    return QString::fromLatin1(verifier.get());
}

} // namespace

bool UserAdmin::exists(const QString& code)
{
    return selectValue(database_.db(), QStringLiteral("SELECT COUNT(*) FROM GN_USUAR WHERE COD_USUA = ?"), {code})
               .toInt() > 0;
}

// Reads the known codes once and throws at the first company that is not among them. Callers run
// it before their first write, so the message that nothing changed holds.
void UserAdmin::requireCompanies(const QList<int>& companies)
{
    QSet<int> known;
    for (const QVariantList& row : selectRows(database_.db(), QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE")))
        known.insert(row.value(0).toInt());
    for (int c : companies)
        if (!known.contains(c))
            throw UserError(
                QStringLiteral("La empresa %1 no existe en la base de datos (GN_EMPRE); no se cambió nada.").arg(c));
}

void UserAdmin::insertCompanies(const QString& code, const QList<int>& companies)
{
    for (int c : companies)
        appsrv::execOrThrow(database_.db(), QStringLiteral("INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR) VALUES (?, ?)"),
                            {code, c});
}

// Creates the user with its companies and its means of signing in. The checks that need no
// database come before the transaction is opened.
void UserAdmin::add(const NewUser& user)
{
    if (user.name.trimmed().isEmpty() || user.name.size() > 40)
        throw UserError(
            QStringLiteral("El nombre del usuario es obligatorio y tiene a lo sumo 40 caracteres (--nombre)."));
    if (user.type != QLatin1String("A") && user.type != QLatin1String("U"))
        throw UserError(
            QStringLiteral("El tipo de usuario es A (administrador) o U (usuario), no \"%1\".").arg(user.type));
    if (user.password.isEmpty())
        throw UserError(QStringLiteral("La contraseña del usuario nuevo no puede estar vacía."));
    QSqlDatabase& db = database_.db();
    appsrv::MaintenanceTransaction t(db, database_.backend());
    if (exists(user.code))
        throw UserError(QStringLiteral("El usuario %1 ya existe; no se cambió nada.").arg(user.code));
    requireCompanies(user.companies);
    // Nulls that carry a type, so that the binding knows what kind of column they are for.
    const QVariant noBytes(QMetaType::fromType<QByteArray>());
    const QVariant noNumber(QMetaType::fromType<int>());
    QVariant hash = noBytes;
    if (database_.isPostgres()) {
        const QString role = roleOf(user.code);
        // Roles are shared by all databases of a server, so the name can be taken even when
        // GN_USUAR has no such user.
        if (selectValue(db, QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"), {role}).toInt() > 0)
            throw UserError(
                QStringLiteral("Ya existe el rol %1 en el servidor PostgreSQL (los roles son de todo el servidor); "
                               "elija otro código. No se cambió nada.")
                    .arg(role));
        // CREATE ROLE takes no bound parameters, hence the formatted statement. PostgreSQL treats
        // it as part of the transaction, so the role disappears again if a later insert fails.
        execFormatted(db, QStringLiteral("CREATE ROLE %I LOGIN PASSWORD %L"),
                      {role, passwordVerifier(db, role, user.password)});
        // Membership in zorvik_usuario is also the mark by which remove() and list() recognise a
        // role as one of the suite's.
        execFormatted(db, QStringLiteral("GRANT zorvik_usuario TO %I"), {role});
    } else {
        hash = appsrv::hashPassword(user.password);
    }
    // On PostgreSQL the hash is still null here, because the password lives in the role.
    appsrv::execOrThrow(
        db,
        QStringLiteral("INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, TIP_USUA, SAL_USUA, HAS_USUA, ITE_USUA) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {user.code, user.name.trimmed(), user.type, noBytes, hash, noNumber});
    insertCompanies(user.code, user.companies);
    t.commit();
}

// Replaces the whole set rather than adding to it: a user with 1 and 2 given 2 and 3 ends with 2
// and 3. The new companies are checked before the old rows are deleted.
void UserAdmin::setCompanies(const QString& code, const QList<int>& companies)
{
    QSqlDatabase& db = database_.db();
    appsrv::MaintenanceTransaction t(db, database_.backend());
    if (!exists(code))
        throw UserError(QStringLiteral("El usuario %1 no existe.").arg(code));
    requireCompanies(companies);
    appsrv::execOrThrow(db, QStringLiteral("DELETE FROM GN_UEMPR WHERE COD_USUA = ?"), {code});
    insertCompanies(code, companies);
    t.commit();
}

// Removes the user's rows and, on PostgreSQL, its role when that role belongs to the suite. The
// text returned tells what became of the role or the sessions; each early return commits first,
// since the rows are to go even when the role stays.
QString UserAdmin::remove(const QString& code)
{
    QSqlDatabase& db = database_.db();
    appsrv::MaintenanceTransaction t(db, database_.backend());
    if (!exists(code))
        throw UserError(QStringLiteral("El usuario %1 no existe.").arg(code));
    // Its companies first: a file another program opened without foreign keys keeps no orphans.
    appsrv::execOrThrow(db, QStringLiteral("DELETE FROM GN_UEMPR WHERE COD_USUA = ?"), {code});
    appsrv::execOrThrow(db, QStringLiteral("DELETE FROM GN_USUAR WHERE COD_USUA = ?"), {code});
    if (!database_.isPostgres()) {
        t.commit();
        return QStringLiteral("sus sesiones abiertas ya no ven ni cambian datos de ninguna empresa");
    }
    const QString role = roleOf(code);
    const Rows found = selectRows(db,
                                  QStringLiteral("SELECT r.rolsuper OR r.rolname = CURRENT_USER, "
                                                 "pg_has_role(r.oid, 'zorvik_usuario', 'MEMBER') "
                                                 "FROM pg_roles r WHERE r.rolname = ?"),
                                  {role});
    if (found.isEmpty()) {
        t.commit();
        return QStringLiteral("no tenía rol en el servidor");
    }
    // Tested before the membership, because pg_has_role answers true for a superuser whatever it
    // was granted.
    if (found.first().value(0).toBool()) {
        t.commit();
        return QStringLiteral("el rol %1 es un superusuario o el suyo y se deja como está").arg(role);
    }
    if (!found.first().value(1).toBool()) {
        t.commit();
        return QStringLiteral("el rol %1 no era de Zorvik (no tiene zorvik_usuario) y se deja como está").arg(role);
    }
    // The process ids are read before the role is dropped: afterwards pg_stat_activity could no
    // longer match the sessions by name.
    const Rows sessions = selectRows(db, QStringLiteral("SELECT pid FROM pg_stat_activity WHERE usename = ?"), {role});
    execFormatted(db, QStringLiteral("DROP ROLE %I"), {role});
    t.commit();
    // Its open sessions end now rather than when they disconnect.
    for (const QVariantList& s : sessions)
        selectRows(db, QStringLiteral("SELECT pg_terminate_backend(?)"), {s.value(0)});
    return sessions.isEmpty() ? QStringLiteral("se borró el rol %1").arg(role)
                              : QStringLiteral("se borró el rol %1 y se cerraron sus %2 sesiones abiertas")
                                    .arg(role)
                                    .arg(sessions.size());
}

// Lists the users by code, each with its companies and whether it can sign in.
QList<UserRow> UserAdmin::list()
{
    QSqlDatabase& db = database_.db();
    // Becomes the fourth column of the query below. On PostgreSQL signing in takes a role with
    // LOGIN and membership in zorvik_usuario; otherwise a stored hash is enough.
    const QString canSignIn =
        database_.isPostgres()
            ? QStringLiteral(
                  "EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = LOWER(TRIM(u.COD_USUA)) AND r.rolcanlogin "
                  "AND pg_has_role(r.oid, 'zorvik_usuario', 'MEMBER'))")
            : QStringLiteral("u.HAS_USUA IS NOT NULL");
    QList<UserRow> out;
    for (const QVariantList& r :
         selectRows(db, QStringLiteral("SELECT u.COD_USUA, u.NOM_USUA, u.TIP_USUA, %1 FROM GN_USUAR u "
                                       "ORDER BY u.COD_USUA")
                            .arg(canSignIn))) {
        UserRow row{r.value(0).toString().trimmed(),
                    r.value(1).toString().trimmed(),
                    r.value(2).toString().trimmed(),
                    {},
                    r.value(3).toBool()};
        // Looks up by the code as it was read, not the trimmed one, so that it equals the stored
        // value even with padding.
        for (const QVariantList& c : selectRows(db,
                                                QStringLiteral("SELECT COD_EMPR FROM GN_UEMPR WHERE COD_USUA = ? "
                                                               "ORDER BY COD_EMPR"),
                                                {r.value(0)}))
            row.companies << c.value(0).toInt();
        out << row;
    }
    return out;
}

} // namespace zadmin
