/*
 * Runs one zadmin command per call: run() picks the handler from the first word, and the handler
 * checks its operands and options, connects, hands the work to the schema, user, purge, check or
 * import code, and writes the result to the output stream. Refusals are thrown as UserError; the
 * returned number is the exit status. Handlers share the parsed options and the stream, and each
 * opens its own connection, after the checks on its words so that a mistyped command asks for no
 * password.
 */
#include "apps/zadmin/AdminCommands.h"

#include "apps/zadmin/DatabaseCheck.h"
#include "apps/zadmin/HistoryPurge.h"
#include "apps/zadmin/ImportCommand.h"
#include "apps/zadmin/PasswordSource.h"
#include "apps/zadmin/UserAdmin.h"
#include "appserver/AppServer.h"
#include "appserver/SchemaInstall.h"
#include "appserver/SchemaVersion.h"
#include "components/Secret.h"
#include "components/UserError.h"

namespace zadmin {

using zorvik::UserError;

namespace {

// Arguments after the command words, exactly `count` of them.
QStringList operands(const QStringList& words, qsizetype from, qsizetype count, const QString& usage)
{
    // The count must match exactly, so surplus words are refused as well as missing ones. For
    // "usuario agregar ANA", from is 2 and count 1: three words pass and the result is the one
    // word ANA.
    if (words.size() != from + count)
        throw UserError(QStringLiteral("Uso: zadmin %1").arg(usage));
    return words.mid(from);
}

} // namespace

int AdminCommands::run(const QStringList& words)
{
    // value() gives an empty string when there are no words, which matches no command and reaches
    // the throw at the end, where it selects the message that asks for a command.
    const QString command = words.value(0);
    if (command == QLatin1String("instalar")) {
        operands(words, 1, 0, QStringLiteral("instalar [--demo]"));
        return install();
    }
    if (command == QLatin1String("actualizar")) {
        operands(words, 1, 0, QStringLiteral("actualizar"));
        return upgrade();
    }
    if (command == QLatin1String("verificar")) {
        operands(words, 1, 0, QStringLiteral("verificar"));
        return verify();
    }
    if (command == QLatin1String("usuario"))
        return user(words);
    if (command == QLatin1String("historial"))
        return history(words);
    // The only command here with an operand directly after its first word; operands() has already
    // made sure that index 0 exists.
    if (command == QLatin1String("importar"))
        return importFile(operands(words, 1, 1, QStringLiteral("importar --empresa N ARCHIVO [--actualizar]"))[0]);
    throw UserError(command.isEmpty() ? QStringLiteral("Indique una orden; vea zadmin --help.")
                                      : QStringLiteral("Orden desconocida: %1; vea zadmin --help.").arg(command));
}

// Reads a password for PostgreSQL, or for either backend with `always`. The variable comes from
// --password-env when given and is ZORVIK_PASSWORD otherwise. The result holds the password in
// memory, so the caller has to wipe it after use.
zorvik::ConnectionParams AdminCommands::withPassword(bool always)
{
    zorvik::ConnectionParams p = o_.connection();
    if (always || appsrv::backendOf(p) == appsrv::Backend::PostgreSQL) {
        const QString variable =
            o_.parser.isSet(o_.passwordEnv) ? o_.parser.value(o_.passwordEnv) : QStringLiteral("ZORVIK_PASSWORD");
        // Only a variable the user named must exist: a mistyped name is refused here instead of
        // silently turning into a prompt. An unset ZORVIK_PASSWORD is no error and is left to
        // readPassword().
        if (o_.parser.isSet(o_.passwordEnv) && !qEnvironmentVariableIsSet(variable.toLocal8Bit().constData()))
            throw UserError(
                QStringLiteral("La variable de entorno %1 de --password-env no está definida.").arg(variable));
        p.password = readPassword(variable, QStringLiteral("Contraseña de %1: ").arg(p.user), Need::Optional);
    }
    return p;
}

std::unique_ptr<AdminDatabase> AdminCommands::connect(bool createFile)
{
    zorvik::ConnectionParams p = withPassword(false);
    auto database = std::make_unique<AdminDatabase>(p, createFile);
    // The wipe comes after the constructor, which needs the password to sign in.
    zorvik::wipe(p.password);
    return database;
}

int AdminCommands::install()
{
    // Installing is the one command that may create the SQLite file; the others pass false, so a
    // mistyped path does not leave a new empty database behind.
    auto d = connect(true);
    // The administrator is not made a user of the suite: `usuario agregar` does that.
    const appsrv::InstallOutcome r = appsrv::installDatabase(d->db(), d->backend(), o_.parser.isSet(o_.demo));
    // An existing schema counts as success, with status 0, so a script can repeat the
    // installation. The second message appears when the schema found is older than this program's.
    if (!r.installed) {
        out_ << QStringLiteral("zadmin: %1 ya tiene el esquema de Zorvik (versión %2); no se cambió nada.\n")
                    .arg(d->description())
                    .arg(r.version);
        if (r.version < appsrv::kSchemaVersion)
            out_ << QStringLiteral("zadmin: para llevarla a la versión %1 use zadmin actualizar.\n")
                        .arg(appsrv::kSchemaVersion);
        return 0;
    }
    // The version is filled in first, then %2 and %3 in a single arg() call, so a percent sign
    // followed by a digit inside the description is not taken for a marker.
    out_ << QStringLiteral("zadmin: instalado el esquema de Zorvik, versión %1, en %2%3.\n")
                .arg(r.version)
                .arg(d->description(),
                     o_.parser.isSet(o_.demo) ? QStringLiteral(", con los datos de demostración") : QString());
    return 0;
}

int AdminCommands::upgrade()
{
    auto d = connect(false);
    const appsrv::SchemaUpgrade r = appsrv::upgradeSchema(d->db(), d->backend());
    // Equal versions mean that there was no step to run; that too ends with status 0.
    if (r.from == r.to)
        out_ << QStringLiteral("zadmin: %1 ya está en la versión %2 del esquema; no se cambió nada.\n")
                    .arg(d->description())
                    .arg(r.to);
    else
        out_ << QStringLiteral("zadmin: %1 pasó de la versión %2 a la %3 del esquema.\n")
                    .arg(d->description())
                    .arg(r.from)
                    .arg(r.to);
    return 0;
}

// Prints the findings in the order the checker made them and counts just the problems. Two notices
// and no problem give status 0; one problem is enough for status 2.
int AdminCommands::verify()
{
    auto d = connect(false);
    const QList<Finding> findings = checkDatabase(*d);
    int problems = 0;
    for (const Finding& f : findings) {
        const bool isProblem = f.kind == Finding::Kind::Problem;
        problems += isProblem ? 1 : 0;
        out_ << (isProblem ? QStringLiteral("ERROR: ") : QStringLiteral("AVISO: ")) << f.text << '\n';
    }
    if (problems == 0) {
        out_ << QStringLiteral("zadmin: %1 está lista para el módulo (esquema versión %2).\n")
                    .arg(d->description())
                    .arg(appsrv::kSchemaVersion);
        return 0;
    }
    out_ << QStringLiteral("zadmin: %1 tiene %2 problema(s); el módulo no podrá trabajar bien con ella.\n")
                .arg(d->description())
                .arg(problems);
    return 2;
}

// The user commands go through here so that a schema of another version is refused before their
// tables are read or written. `verificar` uses connect() instead, since it has to report such a
// schema, and `actualizar` has to change it.
std::unique_ptr<AdminDatabase> AdminCommands::connectForUsers()
{
    auto d = connect(false);
    appsrv::requireCurrentSchema(d->db());
    return d;
}

int AdminCommands::user(const QStringList& words)
{
    const QString sub = words.value(1);
    if (sub == QLatin1String("agregar")) {
        // Code, options and company list are all examined before the connection is opened, so a
        // mistake in them changes nothing and asks for no password.
        const QString code = userCode(operands(words, 2, 1,
                                               QStringLiteral("usuario agregar CODIGO --nombre "
                                                              "NOMBRE --empresas 1,2 [--tipo A|U]"))[0]);
        if (!o_.parser.isSet(o_.name) || !o_.parser.isSet(o_.companies))
            throw UserError(QStringLiteral("usuario agregar necesita --nombre y --empresas."));
        // The type is U unless given, and is put in upper case, so "--tipo a" means A. The
        // password stays empty until the database has been reached.
        NewUser u{code,
                  o_.parser.value(o_.name),
                  o_.parser.isSet(o_.type) ? o_.parser.value(o_.type).toUpper() : QStringLiteral("U"),
                  companyList(o_.parser.value(o_.companies)),
                  {}};
        auto d = connectForUsers();
        const QString variable = o_.parser.value(o_.userPasswordEnv);
        if (o_.parser.isSet(o_.userPasswordEnv) && !qEnvironmentVariableIsSet(variable.toLocal8Bit().constData()))
            throw UserError(
                QStringLiteral("La variable de entorno %1 de --clave-usuario-env no está definida.").arg(variable));
        // Asked for after connectForUsers(), so nobody types a new password for a database that is
        // then refused. It is wiped as soon as add() has used it.
        u.password = readPassword(variable, QStringLiteral("Contraseña del usuario %1: ").arg(code), Need::NewUser);
        UserAdmin(*d).add(u);
        zorvik::wipe(u.password);
        out_ << QStringLiteral("zadmin: usuario %1 agregado con las empresas %2%3.\n")
                    .arg(code, o_.parser.value(o_.companies),
                         d->isPostgres() ? QStringLiteral("; inicia sesión como %1").arg(roleOf(code)) : QString());
        return 0;
    }
    // Here the companies are the second operand, not --empresas. For "usuario empresas ANA 1,3",
    // args holds ANA and "1,3"; the text as typed is repeated in the message.
    if (sub == QLatin1String("empresas")) {
        const QStringList args = operands(words, 2, 2, QStringLiteral("usuario empresas CODIGO 1,3"));
        const QString code = userCode(args[0]);
        const QList<int> companies = companyList(args[1]);
        auto d = connectForUsers();
        UserAdmin(*d).setCompanies(code, companies);
        out_ << QStringLiteral("zadmin: el usuario %1 trabaja ahora en las empresas %2.\n").arg(code, args[1]);
        return 0;
    }
    if (sub == QLatin1String("quitar")) {
        const QString code = userCode(operands(words, 2, 1, QStringLiteral("usuario quitar CODIGO"))[0]);
        auto d = connectForUsers();
        // remove() returns the wording of what was done, which completes the sentence below.
        const QString what = UserAdmin(*d).remove(code);
        out_ << QStringLiteral("zadmin: usuario %1 quitado; %2.\n").arg(code, what);
        return 0;
    }
    if (sub == QLatin1String("lista")) {
        operands(words, 2, 0, QStringLiteral("usuario lista"));
        auto d = connectForUsers();
        out_ << QStringLiteral("CODIGO   TIPO ENTRA EMPRESAS     NOMBRE\n");
        // The widths 8, 4, 5 and 12, each with a space after it, line up with the heading above.
        // leftJustified() pads but does not cut, so a longer value pushes the rest of its row to
        // the right.
        for (const UserRow& u : UserAdmin(*d).list()) {
            QStringList companies;
            for (int c : u.companies)
                companies << QString::number(c);
            out_ << u.code.leftJustified(8) << ' ' << u.type.leftJustified(4) << ' '
                 << (u.canSignIn ? QStringLiteral("sí") : QStringLiteral("no")).leftJustified(5) << ' '
                 << companies.join(QLatin1Char(',')).leftJustified(12) << ' ' << u.name << '\n';
        }
        return 0;
    }
    throw UserError(QStringLiteral("Uso: zadmin usuario agregar|empresas|quitar|lista …; vea zadmin --help."));
}

// Takes no operand after `depurar`: the date comes from --antes-de and has no default, so history
// is not removed without a stated limit. purgeDate() receives today's date along with the text,
// and runs before the connection is opened.
int AdminCommands::history(const QStringList& words)
{
    const QString usage = QStringLiteral("historial depurar --antes-de AAAA-MM-DD");
    if (words.value(1) != QLatin1String("depurar"))
        throw UserError(QStringLiteral("Uso: zadmin %1; vea zadmin --help.").arg(usage));
    operands(words, 2, 0, usage);
    if (!o_.parser.isSet(o_.before))
        throw UserError(QStringLiteral("historial depurar necesita --antes-de con la fecha (AAAA-MM-DD) desde la que "
                                       "se conserva el historial."));
    const QDate before = purgeDate(o_.parser.value(o_.before), QDate::currentDate());
    auto d = connect(false);
    const PurgeCount n = purgeHistory(*d, before);
    out_ << QStringLiteral("zadmin: se quitaron del historial de %1 %2 cambio(s) y %3 campo(s) anteriores al %4.\n")
                .arg(d->description())
                .arg(n.changes)
                .arg(n.fields)
                .arg(before.toString(Qt::ISODate));
    return 0;
}

// The company has to be a whole number above zero: "0", "-1" and "x" are refused before any
// password is read.
int AdminCommands::importFile(const QString& file)
{
    bool ok = false;
    const int company = o_.parser.value(o_.company).toInt(&ok);
    if (!o_.parser.isSet(o_.company) || !ok || company <= 0)
        throw UserError(QStringLiteral("importar necesita --empresa N, el código de una empresa mayor que cero."));
    // The password is read on SQLite too, because the import signs in as a user of the suite. No
    // AdminDatabase is opened here; the request carries the sign-in data, and its password is
    // wiped once the import returns.
    ImportRequest request{withPassword(true), company, file, o_.parser.isSet(o_.update)};
    // The importer's status becomes the exit status of the program, so it is passed on unchanged.
    const int status = importParameters(request, out_);
    zorvik::wipe(request.signIn.password);
    return status;
}

} // namespace zadmin
