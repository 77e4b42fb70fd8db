// zload: a load on the application server, bounded in time and in count,
// on loopback only. Clients sign in, open their company, read pages of
// parameter records with their display names, and edit, insert and delete
// records, many of them the same ones; then the log of every write and the
// rows the database holds are checked (Verifier.h) and throughput and
// latencies are printed. Exit status 1 when a check fails.
//
//   zload [--backend postgresql|sqlite|ambos] [--clients N] [--processes P]
//         [--duration S] [--max-operations N] [--hot-rows K] [--page N]
//         [--sqlite FILE] [--reinstall] [--log FILE] [--seed N] [--fallas]
//
// PostgreSQL comes from ZORVIK_PG_HOST/PORT/DB/USER/PASSWORD (as written by
// scripts/pg-throwaway.sh); every PostgreSQL client signs in as that role.
#include "apps/zload/LoadReport.h"
#include "apps/zload/LoadRun.h"
#include "components/UserError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using zorvik::UserError;

// Reads one whole-number option. An absent option yields the fallback without a range check, so
// each caller must pass a fallback that already lies within its own bounds. Text that is not a
// number, is empty or overflows int fails through ok and is refused with the same message as a
// value out of range; the UserError reaches the handler in main and ends the program with status
// 2.
int boundedOption(const QCommandLineParser& p, const QString& name, int fallback, int low, int high)
{
    if (!p.isSet(name))
        return fallback;
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    if (!ok || v < low || v > high)
        throw UserError(
            QStringLiteral("El valor de --%1 debe ser un número entero entre %2 y %3.").arg(name).arg(low).arg(high));
    return v;
}

// Builds the PostgreSQL target from the environment and refuses one that is incomplete or not on
// this machine. It is called only when that backend was chosen, so a run with --backend sqlite
// needs none of these variables.
zload::Target postgresTarget()
{
    zload::Target t;
    t.backend = zload::Backend::PostgreSQL;
    t.host = qEnvironmentVariable("ZORVIK_PG_HOST");
    t.database = qEnvironmentVariable("ZORVIK_PG_DB");
    t.role = qEnvironmentVariable("ZORVIK_PG_USER");
    t.rolePassword = qEnvironmentVariable("ZORVIK_PG_PASSWORD");
    bool ok = false;
    // An unset or non-numeric port leaves ok false, which the check below reports together with
    // the missing variables.
    t.port = qEnvironmentVariable("ZORVIK_PG_PORT").toInt(&ok);
    // A pair gives its hosts as lists and each node's port apart.
    if (const int standby = qEnvironmentVariableIntValue("ZORVIK_PG_STANDBY_PORT"); standby > 0) {
        t.host = t.host.section(QLatin1Char(','), 0, 0);
        t.port = qEnvironmentVariable("ZORVIK_PG_PRIMARY_PORT").toInt(&ok);
        t.standbyPort = standby;
    }
    // The role's password is left out of this check: an empty one goes on to the target as it is.
    if (t.host.isEmpty() || t.database.isEmpty() || t.role.isEmpty() || !ok)
        throw UserError(
            QStringLiteral("Faltan las variables ZORVIK_PG_HOST, ZORVIK_PG_PORT, ZORVIK_PG_DB y ZORVIK_PG_USER "
                           "del servidor PostgreSQL de prueba (scripts/pg-throwaway.sh)."));
    // A load is for the machine's own throwaway server, never for another host.
    if (t.host != QLatin1String("localhost") && t.host != QLatin1String("::1") &&
        !t.host.startsWith(QLatin1String("127.")))
        throw UserError(
            QStringLiteral("La carga solo se hace contra un servidor de esta máquina (127.0.0.1, ::1 o localhost), "
                           "no contra %1.")
                .arg(t.host));
    return t;
}

} // namespace

// Parses the options, then acts either as one worker of an SQLite load or as the coordinator that
// runs the chosen loads in turn, PostgreSQL first, and verifies each. The coordinator returns 0
// when every check passed and 1 when one found a fault; a UserError gives 2, so a load that could
// not be carried out is told apart from one that failed its checks.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zload"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Somete el servidor de aplicación a una carga de usuarios simultáneos y comprueba que ninguna escritura\n"
        "confirmada se pierda ni se sobrescriba sin rechazo. PostgreSQL: el servidor de prueba de las variables\n"
        "ZORVIK_PG_HOST, ZORVIK_PG_PORT, ZORVIK_PG_DB, ZORVIK_PG_USER y ZORVIK_PG_PASSWORD, solo en esta máquina;\n"
        "todos los clientes entran con ese rol. SQLite: varios procesos sobre un mismo archivo, cada uno con un\n"
        "usuario de demostración (ZORVIK_DEMO_PASSWORD reemplaza las contraseñas).\n"
        "Estado de salida 1 cuando alguna comprobación falla."));
    // Declared by hand to give it a Spanish description. The parser therefore treats it as an
    // ordinary option, and the showHelp call after process() is what makes it work.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Muestra esta ayuda."));
    parser.addOption(help);
    QCommandLineOption workerClient(QStringLiteral("worker-client"), QStringLiteral("Uso interno."),
                                    QStringLiteral("N"));
    QCommandLineOption workerLog(QStringLiteral("worker-log"), QStringLiteral("Uso interno."),
                                 QStringLiteral("archivo"));
    // Hidden options are still parsed; they are only left out of the help text, since they are
    // meant for the worker processes and not for a user.
    workerClient.setFlags(QCommandLineOption::HiddenFromHelp);
    workerLog.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({
        {QStringLiteral("backend"), QStringLiteral("postgresql, sqlite o ambos (por omisión ambos)."),
         QStringLiteral("base")},
        {QStringLiteral("clients"), QStringLiteral("Clientes sobre PostgreSQL, uno por hilo (por omisión 20)."),
         QStringLiteral("N")},
        {QStringLiteral("processes"), QStringLiteral("Procesos sobre el archivo SQLite (por omisión 4)."),
         QStringLiteral("P")},
        {QStringLiteral("duration"), QStringLiteral("Segundos de carga de cada cliente (por omisión 60)."),
         QStringLiteral("S")},
        {QStringLiteral("max-operations"), QStringLiteral("Tope de operaciones por cliente (por omisión 1000000)."),
         QStringLiteral("N")},
        {QStringLiteral("hot-rows"),
         QStringLiteral("Registros que comparten los clientes de una empresa (por omisión 6)."), QStringLiteral("K")},
        {QStringLiteral("page"), QStringLiteral("Registros por página leídos con sus nombres (por omisión 10)."),
         QStringLiteral("N")},
        {QStringLiteral("sqlite"),
         QStringLiteral("Archivo SQLite; si no existe se crea con los datos de demostración "
                        "(por omisión uno nuevo en una carpeta temporal)."),
         QStringLiteral("archivo")},
        {QStringLiteral("reinstall"),
         QStringLiteral("Antes de la carga borra todo lo que el rol tiene en la base PostgreSQL "
                        "(DROP OWNED) e instala los datos de demostración; solo para el servidor "
                        "de prueba.")},
        {QStringLiteral("log"),
         QStringLiteral("Guarda en el archivo el registro de cada cliente: sus escrituras con sus "
                        "valores y marcas, lo que leyó y sus tiempos (JSON, una línea por cliente)."),
         QStringLiteral("archivo")},
        {QStringLiteral("seed"), QStringLiteral("Semilla de las elecciones al azar (por omisión, la hora)."),
         QStringLiteral("N")},
        {QStringLiteral("fallas"),
         QStringLiteral("PostgreSQL: durante la carga termina las sesiones de los clientes, bloquea sus filas desde "
                        "otra sesión, detiene sus conexiones en un intermediario TCP propio y reinicia el servidor "
                        "(scripts/pg-throwaway.sh, con ZORVIK_PG_SCRIPT y ZORVIK_PG_DIR), o, en un par con "
                        "ZORVIK_PG_STANDBY_PORT, detiene el primario y promueve el respaldo; las comprobaciones "
                        "siguen valiendo.")},
        workerClient,
        workerLog,
    });
    // Ends the program with an error message of its own on an unknown option or a missing value,
    // before the try block is entered.
    parser.process(app);
    if (parser.isSet(help))
        parser.showHelp(0);

    try {
        const QString backend = parser.value(QStringLiteral("backend")).toLower();
        if (!backend.isEmpty() && backend != QLatin1String("postgresql") && backend != QLatin1String("sqlite") &&
            backend != QLatin1String("ambos"))
            throw UserError(QStringLiteral("El valor de --backend debe ser postgresql, sqlite o ambos."));
        // Each backend is ruled out only by the other one's name. With "ambos", or with the option
        // absent and the text empty, neither comparison excludes anything and both loads run.
        const bool usePostgres = backend != QLatin1String("sqlite");
        const bool useSqlite = backend != QLatin1String("postgresql");

        zload::RunSettings base;
        base.durationSeconds = boundedOption(parser, QStringLiteral("duration"), 60, 1, 600);
        base.maxOperations = boundedOption(parser, QStringLiteral("max-operations"), 1000000, 1, 10000000);
        base.hotRows = boundedOption(parser, QStringLiteral("hot-rows"), 6, 1, 100);
        base.pageSize = boundedOption(parser, QStringLiteral("page"), 10, 1, 200);
        // The default is the clock's seconds modulo 1000000, at most 999999, so it fits an int and
        // the bounds of the option.
        base.seed = unsigned(boundedOption(parser, QStringLiteral("seed"),
                                           int(QDateTime::currentSecsSinceEpoch() % 1000000), 0, 1000000000));
        // The path of this same executable, which is the program that understands the two hidden
        // worker options.
        base.program = QCoreApplication::applicationFilePath();

        // Removes its folder when it goes out of scope, so it has to be declared here, outside the
        // blocks that run the load and read its rows back.
        QTemporaryDir scratch;
        zload::Target sqlite;
        sqlite.backend = zload::Backend::SQLite;
        // The default path differs in each process, because each makes its own temporary folder. A
        // worker therefore has to be given --sqlite to work on the same file as the others.
        sqlite.file = parser.isSet(QStringLiteral("sqlite")) ? parser.value(QStringLiteral("sqlite"))
                                                             : scratch.filePath(QStringLiteral("carga.sqlite"));

        // --worker-log alone decides the role; --worker-client only supplies the number. The
        // branch stands before the seed is printed and the --log file is opened, so a worker
        // writes no heading and never truncates the coordinator's log.
        if (parser.isSet(workerLog)) {
            zload::RunSettings w = base;
            w.target = sqlite;
            return zload::runWorker(w, boundedOption(parser, workerClient.names().front(), 0, 0, 10000),
                                    parser.value(workerLog));
        }

        // Printed before the load so that the seed is known even when the run is cut short; --seed
        // takes it back.
        out << QStringLiteral("zload: semilla %1\n").arg(base.seed);
        // Opened once, before any load, so that a path that cannot be written fails at once and
        // not after minutes of work. Both backends append their lines to this one file. Without
        // --log it stays closed, and report() tests for that.
        QFile logFile(parser.value(QStringLiteral("log")));
        if (parser.isSet(QStringLiteral("log")) && !logFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw UserError(QStringLiteral("No se pudo escribir el registro %1.").arg(logFile.fileName()));
        bool passed = true;
        // Finishes one load: writes the logs, checks them against the rows in the database, prints
        // the result and folds it into passed. It must be called once the clients have ended,
        // since the rows it reads are taken as the final state.
        const auto report = [&](const QString& title, const zload::RunSettings& s,
                                const std::vector<zload::ClientLog>& logs, const QStringList& faultsDone = {}) {
            // The logs go out before the rows are read and checked, so they are kept even if
            // reading the database throws.
            if (logFile.isOpen())
                for (const zload::ClientLog& log : logs)
                    logFile.write(zload::toJsonLine(log) + '\n');
            // Tolerance for interrupted reads depends on faults that were really provoked, not on
            // --fallas being given: with an empty faultsDone the strict rules apply.
            const zload::Verification v = zload::verify(logs, zload::readLoadRows(s.target), !faultsDone.isEmpty());
            zload::printReport(out, title, logs, v);
            if (!faultsDone.isEmpty()) {
                out << QStringLiteral("fallas provocadas:\n");
                for (const QString& f : faultsDone)
                    out << QStringLiteral("  ") << f << QLatin1Char('\n');
                out << QStringLiteral("  operaciones interrumpidas con un mensaje claro: %1\n").arg(v.interrupted);
            }
            // Accumulates over both backends, so a good SQLite run cannot hide a fault found on
            // PostgreSQL.
            passed = passed && v.faults.isEmpty();
        };
        if (usePostgres) {
            zload::RunSettings s = base;
            s.target = postgresTarget();
            s.clients = boundedOption(parser, QStringLiteral("clients"), 20, 1, 200);
            s.faults = parser.isSet(QStringLiteral("fallas"));
            zload::prepareDatabase(s.target, parser.isSet(QStringLiteral("reinstall")));
            QStringList faultsDone;
            // Returns the clients' logs and fills faultsDone with a description of each fault
            // provoked, which report() both prints and uses to choose the rules of the check.
            const std::vector<zload::ClientLog> logs = zload::runThreads(s, &faultsDone);
            report(QStringLiteral("PostgreSQL (hilos, rol %1)").arg(s.target.role), s, logs, faultsDone);
        }
        if (useSqlite) {
            zload::RunSettings s = base;
            s.target = sqlite;
            s.clients = boundedOption(parser, QStringLiteral("processes"), 4, 1, 32);
            // Checked only here because the temporary folder matters only when no --sqlite file
            // was named; a PostgreSQL run does not depend on it.
            if (!parser.isSet(QStringLiteral("sqlite")) && !scratch.isValid())
                throw UserError(QStringLiteral("No se pudo crear una carpeta temporal para el archivo SQLite."));
            // Always false: --reinstall concerns the PostgreSQL role's data, and an SQLite file
            // named by the user is not to be reinstalled by it.
            zload::prepareDatabase(s.target, false);
            // The processes run while the arguments are evaluated, so the load is over before
            // report() reads the rows. No faults are passed, hence the strict check.
            report(QStringLiteral("SQLite (procesos, usuarios de demostración)"), s, zload::runProcesses(s));
        }
        return passed ? 0 : 1;
    } catch (const UserError& e) {
        err << QStringLiteral("zload: ") << zorvik::messageWithDetail(e) << Qt::endl;
        return 2;
    }
}
