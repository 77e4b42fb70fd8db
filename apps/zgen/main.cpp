// zgen: fills company N of a database with parameter records and third
// parties (replacing those it had), or installs the demo database.
//
//   zgen [--protocol SQLite|PostgreSQL] [--server S] [--alias DB] [--user U]
//        [--company N] [--records N] [--third-parties M] [--install]
//
// SQLite: --server is the file (default: the demo file). PostgreSQL:
// --server is host[:port], --alias the database, --user the role; the
// password comes from ZORVIK_PASSWORD, never from the command line.
#include "apps/cli/CommandLine.h"
#include "appserver/AppServer.h"
#include "appserver/LoadGenerator.h"
#include "components/UserError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

// The value of option `name` as a whole number from 0 up. The fallback is returned unchecked;
// text, a negative number or one too large for an int throws. "--records 0" is accepted,
// "--records -5" is not.
int countOption(const QCommandLineParser& p, const QString& name, int fallback)
{
    if (!p.isSet(name))
        return fallback;
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    if (!ok || v < 0)
        throw zorvik::UserError(QStringLiteral("El valor de --%1 debe ser un número entero no negativo.").arg(name));
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zgen"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Llena una empresa de la base de datos con registros de parámetros y terceros de prueba.\n"
                       "La contraseña de PostgreSQL se toma de la variable de entorno ZORVIK_PASSWORD."));
    const QCommandLineOption help = zcli::helpOption();
    parser.addOptions({
        help,
        {QStringLiteral("protocol"), QStringLiteral("SQLite o PostgreSQL (por omisión SQLite)."),
         QStringLiteral("protocolo")},
        {QStringLiteral("server"), QStringLiteral("Archivo SQLite, o host[:puerto] de PostgreSQL."),
         QStringLiteral("servidor")},
        {QStringLiteral("alias"), QStringLiteral("Base de datos PostgreSQL."), QStringLiteral("base")},
        {QStringLiteral("user"), QStringLiteral("Rol de PostgreSQL."), QStringLiteral("usuario")},
        {QStringLiteral("company"), QStringLiteral("Empresa a llenar (por omisión 1)."), QStringLiteral("N")},
        {QStringLiteral("records"), QStringLiteral("Registros de parámetros (por omisión 1000)."), QStringLiteral("N")},
        {QStringLiteral("third-parties"), QStringLiteral("Terceros (por omisión 100)."), QStringLiteral("M")},
        {QStringLiteral("install"), QStringLiteral("Solo crea el esquema y los datos de demostración.")},
    });
    zcli::process(parser, QCoreApplication::arguments(), help);

    try {
        zorvik::ConnectionParams params;
        params.protocol = parser.value(QStringLiteral("protocol"));
        params.server = parser.value(QStringLiteral("server"));
        params.alias = parser.value(QStringLiteral("alias"));
        params.user = parser.value(QStringLiteral("user"));
        params.password = qEnvironmentVariable("ZORVIK_PASSWORD");

        QElapsedTimer timer;
        timer.start();
        if (parser.isSet(QStringLiteral("install"))) {
            appsrv::installDemoDatabase(params);
            out << QStringLiteral("zgen: base de datos de demostración instalada\n");
            return 0;
        }
        appsrv::LoadSpec carga;
        carga.company = countOption(parser, QStringLiteral("company"), carga.company);
        carga.records = countOption(parser, QStringLiteral("records"), carga.records);
        carga.thirdParties = countOption(parser, QStringLiteral("third-parties"), carga.thirdParties);
        appsrv::generateLoad(params, carga);
        out << QStringLiteral("zgen: empresa %1: %2 registros de parámetros y %3 terceros en %4 s\n")
                   .arg(carga.company)
                   .arg(carga.records)
                   .arg(carga.thirdParties)
                   .arg(timer.elapsed() / 1000.0, 0, 'f', 2);
        return 0;
    } catch (const zorvik::UserError& e) {
        err << QStringLiteral("zgen: ") << zorvik::messageWithDetail(e) << Qt::endl;
        return 1;
    }
}
