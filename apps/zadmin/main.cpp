// zadmin: the administrator's command for the suite's database.
//
//   zadmin [conexión] instalar [--demo]
//   zadmin [conexión] actualizar
//   zadmin [conexión] usuario agregar CODIGO --nombre NOMBRE --empresas 1,2 [--tipo A|U]
//   zadmin [conexión] usuario empresas CODIGO 1,3
//   zadmin [conexión] usuario quitar CODIGO
//   zadmin [conexión] usuario lista
//   zadmin [conexión] historial depurar --antes-de AAAA-MM-DD
//   zadmin [conexión] verificar
//   zadmin [conexión] importar --empresa N ARCHIVO [--actualizar]
//
// The connection options are zhost's. Passwords come from environment
// variables or the terminal, never from the command line.
#include "apps/cli/CommandLine.h"
#include "apps/zadmin/AdminCommands.h"
#include "components/UserError.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zadmin"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    zadmin::AdminOptions options;
    zcli::process(options.parser, QCoreApplication::arguments(), options.help);
    try {
        return zadmin::AdminCommands(options, out).run(options.parser.positionalArguments());
    } catch (const zorvik::UserError& e) {
        out.flush();
        err << QStringLiteral("zadmin: ") << zorvik::messageWithDetail(e) << Qt::endl;
        return 1;
    }
}
