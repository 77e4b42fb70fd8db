// zadmin: the administrator's command for the suite's database.
//
//   zadmin [conexión] instalar [--demo]
//   zadmin [conexión] actualizar
//   zadmin [conexión] usuario agregar CODIGO --nombre NOMBRE --empresas 1,2 [--tipo A|U]
//   zadmin [conexión] usuario empresas CODIGO 1,3
//   zadmin [conexión] usuario quitar CODIGO
//   zadmin [conexión] usuario lista
//   zadmin [conexión] verificar
//
// The connection options are zhost's. Passwords come from environment
// variables or the terminal, never from the command line.
#include "AdminDatabase.h"
#include "AppServer.h"
#include "DatabaseCheck.h"
#include "PasswordSource.h"
#include "SchemaInstall.h"
#include "SchemaVersion.h"
#include "Secret.h"
#include "UserAdmin.h"
#include "UserError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

using zorvik::UserError;

const QString kUsage = QStringLiteral(
    "Órdenes:\n"
    "  instalar [--demo]            Crea el esquema (y en PostgreSQL los roles zorvik_lector y\n"
    "                               zorvik_usuario con sus permisos) en una base vacía; --demo\n"
    "                               agrega los datos de demostración.\n"
    "  actualizar                   Lleva un esquema anterior a la versión de este programa.\n"
    "  usuario agregar CODIGO --nombre NOMBRE --empresas 1,2 [--tipo A|U]\n"
    "                               Agrega un usuario con sus empresas; pide su contraseña.\n"
    "  usuario empresas CODIGO 1,3  Cambia las empresas del usuario.\n"
    "  usuario quitar CODIGO        Quita el usuario; pierde el acceso en el acto.\n"
    "  usuario lista                Muestra los usuarios y sus empresas.\n"
    "  verificar                    Revisa que el módulo pueda usar la base de datos.\n"
    "\n"
    "PostgreSQL: conéctese como el superusuario que instala (instalar crea roles y retira\n"
    "funciones a PUBLIC). La contraseña del administrador se toma de la variable que nombra\n"
    "--password-env, o de ZORVIK_PASSWORD, o se pide en la terminal (sin terminal, libpq la\n"
    "busca en PGPASSWORD o ~/.pgpass); la del usuario nuevo, de la variable que nombra\n"
    "--clave-usuario-env, o se pide dos veces en la terminal.\n"
    "SQLite: --server es el archivo (por omisión la base de demostración); sus permisos de\n"
    "archivo son el acceso del administrador.");

struct Options {
    QCommandLineParser parser;
    QCommandLineOption protocol{QStringLiteral("protocol"), QStringLiteral("SQLite o PostgreSQL (por omisión SQLite)."),
                                QStringLiteral("protocolo")};
    QCommandLineOption server{QStringLiteral("server"), QStringLiteral("Archivo SQLite, o host[:puerto] de PostgreSQL."),
                              QStringLiteral("servidor")};
    QCommandLineOption alias{QStringLiteral("alias"), QStringLiteral("Base de datos PostgreSQL."), QStringLiteral("base")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("Rol de PostgreSQL del administrador."),
                            QStringLiteral("rol")};
    QCommandLineOption passwordEnv{QStringLiteral("password-env"),
                                   QStringLiteral("Toma la contraseña del administrador de la variable de entorno VAR."),
                                   QStringLiteral("VAR")};
    QCommandLineOption demo{QStringLiteral("demo"), QStringLiteral("Con instalar: agrega los datos de demostración.")};
    QCommandLineOption name{QStringLiteral("nombre"), QStringLiteral("Con usuario agregar: nombre del usuario."),
                            QStringLiteral("nombre")};
    QCommandLineOption companies{QStringLiteral("empresas"),
                                 QStringLiteral("Con usuario agregar: empresas del usuario, separadas por comas."),
                                 QStringLiteral("1,2")};
    QCommandLineOption type{QStringLiteral("tipo"),
                            QStringLiteral("Con usuario agregar: A (administrador) o U (usuario, por omisión)."),
                            QStringLiteral("A|U")};
    QCommandLineOption userPasswordEnv{QStringLiteral("clave-usuario-env"),
                                       QStringLiteral("Con usuario agregar: toma la contraseña del usuario nuevo de la "
                                                      "variable de entorno VAR."),
                                       QStringLiteral("VAR")};

    Options()
    {
        parser.setApplicationDescription(
            QStringLiteral("Administra la base de datos de Zorvik: esquema, versiones y usuarios.\n\n") + kUsage);
        parser.addHelpOption();
        parser.addOptions({protocol, server, alias, user, passwordEnv, demo, name, companies, type, userPasswordEnv});
        parser.addPositionalArgument(QStringLiteral("orden"), QStringLiteral("instalar, actualizar, usuario o verificar."));
    }

    zorvik::ConnectionParams connection() const
    {
        zorvik::ConnectionParams p;
        p.protocol = parser.value(protocol);
        p.server = parser.value(server);
        p.alias = parser.value(alias);
        p.user = parser.value(user);
        return p;
    }
};

// Arguments after the command words, exactly `count` of them.
QStringList operands(const QStringList& words, qsizetype from, qsizetype count, const QString& usage)
{
    if (words.size() != from + count)
        throw UserError(QStringLiteral("Uso: zadmin %1").arg(usage));
    return words.mid(from);
}

class Admin {
public:
    Admin(Options& options, QTextStream& out) : o_(options), out_(out) {}

    int run(const QStringList& words)
    {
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
        throw UserError(command.isEmpty() ? QStringLiteral("Indique una orden; vea zadmin --help.")
                                          : QStringLiteral("Orden desconocida: %1; vea zadmin --help.").arg(command));
    }

private:
    // Connects as the administrator; the password stays in memory no longer than that.
    std::unique_ptr<zadmin::AdminDatabase> connect(bool createFile)
    {
        zorvik::ConnectionParams p = o_.connection();
        if (appsrv::backendOf(p) == appsrv::Backend::PostgreSQL) {
            const QString variable = o_.parser.isSet(o_.passwordEnv) ? o_.parser.value(o_.passwordEnv)
                                                                     : QStringLiteral("ZORVIK_PASSWORD");
            if (o_.parser.isSet(o_.passwordEnv) && !qEnvironmentVariableIsSet(variable.toLocal8Bit().constData()))
                throw UserError(QStringLiteral("La variable de entorno %1 de --password-env no está definida.").arg(variable));
            p.password = zadmin::readPassword(variable, QStringLiteral("Contraseña de %1: ").arg(p.user), zadmin::Need::Optional);
        }
        auto database = std::make_unique<zadmin::AdminDatabase>(p, createFile);
        zorvik::wipe(p.password);
        return database;
    }

    int install()
    {
        auto d = connect(true);
        // The administrator is not made a user of the suite: `usuario agregar` does that.
        const appsrv::InstallOutcome r = appsrv::installDatabase(d->db(), d->backend(), o_.parser.isSet(o_.demo));
        if (!r.installed) {
            out_ << QStringLiteral("zadmin: %1 ya tiene el esquema de Zorvik (versión %2); no se cambió nada.\n")
                        .arg(d->description())
                        .arg(r.version);
            if (r.version < appsrv::kSchemaVersion)
                out_ << QStringLiteral("zadmin: para llevarla a la versión %1 use zadmin actualizar.\n").arg(appsrv::kSchemaVersion);
            return 0;
        }
        out_ << QStringLiteral("zadmin: instalado el esquema de Zorvik, versión %1, en %2%3.\n")
                    .arg(r.version)
                    .arg(d->description(), o_.parser.isSet(o_.demo) ? QStringLiteral(", con los datos de demostración")
                                                                    : QString());
        return 0;
    }

    int upgrade()
    {
        auto d = connect(false);
        const appsrv::SchemaUpgrade r = appsrv::upgradeSchema(d->db(), d->backend());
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

    int verify()
    {
        auto d = connect(false);
        const QList<zadmin::Finding> findings = zadmin::checkDatabase(*d);
        int problems = 0;
        for (const zadmin::Finding& f : findings) {
            const bool isProblem = f.kind == zadmin::Finding::Kind::Problem;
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

    // The users' tables as this program knows them, or a clear refusal.
    std::unique_ptr<zadmin::AdminDatabase> connectForUsers()
    {
        auto d = connect(false);
        appsrv::requireCurrentSchema(d->db());
        return d;
    }

    int user(const QStringList& words)
    {
        const QString sub = words.value(1);
        if (sub == QLatin1String("agregar")) {
            const QString code = zadmin::userCode(operands(words, 2, 1, QStringLiteral("usuario agregar CODIGO --nombre "
                                                                                        "NOMBRE --empresas 1,2 [--tipo A|U]"))[0]);
            if (!o_.parser.isSet(o_.name) || !o_.parser.isSet(o_.companies))
                throw UserError(QStringLiteral("usuario agregar necesita --nombre y --empresas."));
            zadmin::NewUser u{code, o_.parser.value(o_.name), o_.parser.isSet(o_.type) ? o_.parser.value(o_.type).toUpper() : QStringLiteral("U"),
                              zadmin::companyList(o_.parser.value(o_.companies)), {}};
            auto d = connectForUsers();
            const QString variable = o_.parser.value(o_.userPasswordEnv);
            if (o_.parser.isSet(o_.userPasswordEnv) && !qEnvironmentVariableIsSet(variable.toLocal8Bit().constData()))
                throw UserError(QStringLiteral("La variable de entorno %1 de --clave-usuario-env no está definida.").arg(variable));
            u.password = zadmin::readPassword(variable, QStringLiteral("Contraseña del usuario %1: ").arg(code), zadmin::Need::NewUser);
            zadmin::UserAdmin(*d).add(u);
            zorvik::wipe(u.password);
            out_ << QStringLiteral("zadmin: usuario %1 agregado con las empresas %2%3.\n")
                        .arg(code, o_.parser.value(o_.companies),
                             d->isPostgres() ? QStringLiteral("; inicia sesión como %1").arg(zadmin::roleOf(code)) : QString());
            return 0;
        }
        if (sub == QLatin1String("empresas")) {
            const QStringList args = operands(words, 2, 2, QStringLiteral("usuario empresas CODIGO 1,3"));
            const QString code = zadmin::userCode(args[0]);
            const QList<int> companies = zadmin::companyList(args[1]);
            auto d = connectForUsers();
            zadmin::UserAdmin(*d).setCompanies(code, companies);
            out_ << QStringLiteral("zadmin: el usuario %1 trabaja ahora en las empresas %2.\n").arg(code, args[1]);
            return 0;
        }
        if (sub == QLatin1String("quitar")) {
            const QString code = zadmin::userCode(operands(words, 2, 1, QStringLiteral("usuario quitar CODIGO"))[0]);
            auto d = connectForUsers();
            const QString what = zadmin::UserAdmin(*d).remove(code);
            out_ << QStringLiteral("zadmin: usuario %1 quitado; %2.\n").arg(code, what);
            return 0;
        }
        if (sub == QLatin1String("lista")) {
            operands(words, 2, 0, QStringLiteral("usuario lista"));
            auto d = connectForUsers();
            out_ << QStringLiteral("CODIGO   TIPO ENTRA EMPRESAS     NOMBRE\n");
            for (const zadmin::UserRow& u : zadmin::UserAdmin(*d).list()) {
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

    Options& o_;
    QTextStream& out_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zadmin"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    Options options;
    options.parser.process(app);
    try {
        return Admin(options, out).run(options.parser.positionalArguments());
    } catch (const UserError& e) {
        out.flush();
        err << QStringLiteral("zadmin: ") << e.message() << Qt::endl;
        return 1;
    }
}
