/*
 * Fills the parser with zadmin's options and its help text, and turns the parsed connection
 * options into ConnectionParams. The constructor registers the options declared in the struct; the
 * parser then has to process the arguments before connection() or the commands read any value. The
 * commands themselves are plain words to Qt, so their description is written out by hand here.
 */
#include "apps/zadmin/AdminOptions.h"

#include "apps/cli/CommandLine.h"

namespace zadmin {

namespace {

// Qt's help lists options and positional arguments but knows nothing of command words, so this
// block is put into the application description. Its columns are aligned by hand, and a change to
// a command's syntax has to be repeated here and in the usage texts of AdminCommands.
const QString kUsage =
    QStringLiteral("Órdenes:\n"
                   "  instalar [--demo]            Crea el esquema (y en PostgreSQL los roles zorvik_lector y\n"
                   "                               zorvik_usuario con sus permisos) en una base vacía; --demo\n"
                   "                               agrega los datos de demostración.\n"
                   "  actualizar                   Lleva un esquema anterior a la versión de este programa.\n"
                   "  usuario agregar CODIGO --nombre NOMBRE --empresas 1,2 [--tipo A|U]\n"
                   "                               Agrega un usuario con sus empresas; pide su contraseña.\n"
                   "  usuario empresas CODIGO 1,3  Cambia las empresas del usuario.\n"
                   "  usuario quitar CODIGO        Quita el usuario; pierde el acceso en el acto.\n"
                   "  usuario lista                Muestra los usuarios y sus empresas.\n"
                   "  historial depurar --antes-de AAAA-MM-DD\n"
                   "                               Quita del historial de cambios los anteriores a esa fecha\n"
                   "                               y dice cuántos; es la única forma de quitarlos.\n"
                   "  verificar                    Revisa que el módulo pueda usar la base de datos.\n"
                   "  importar --empresa N ARCHIVO [--actualizar]\n"
                   "                               Importa parámetros de un libro .xlsx o un CSV (la plantilla\n"
                   "                               de importación de la pantalla, o su exportación de la\n"
                   "                               grilla) con las reglas de la pantalla: dice cada fila\n"
                   "                               rechazada y guarda las demás juntas, en una transacción; las\n"
                   "                               que cambian un registro solo con --actualizar. Entra como el\n"
                   "                               usuario --user de la suite, con su contraseña. Termina con 1\n"
                   "                               cuando rechaza alguna fila.\n"
                   "\n"
                   "PostgreSQL: conéctese como el superusuario que instala (instalar crea roles y retira\n"
                   "funciones a PUBLIC). La contraseña del administrador se toma de la variable que nombra\n"
                   "--password-env, o de ZORVIK_PASSWORD, o se pide en la terminal (sin terminal, libpq la\n"
                   "busca en PGPASSWORD o ~/.pgpass); la del usuario nuevo, de la variable que nombra\n"
                   "--clave-usuario-env, o se pide dos veces en la terminal.\n"
                   "SQLite: --server es el archivo (por omisión la base de demostración); sus permisos de\n"
                   "archivo son el acceso del administrador.");

} // namespace

// `help` is set in the initialiser list because QCommandLineOption has no default constructor. The
// other options get their values in the struct, so all are complete when the body registers them.
AdminOptions::AdminOptions()
    : help(zcli::helpOption())
{
    parser.setApplicationDescription(
        QStringLiteral("Administra la base de datos de Zorvik: esquema, versiones, usuarios, historial de cambios e "
                       "importación de parámetros.\n\n") +
        kUsage);
    // The parser looks options up by name, so one left out of this list is not recognised on the
    // command line. The help shows them in this order.
    parser.addOptions({help, protocol, server, alias, user, passwordEnv, demo, name, companies, type, userPasswordEnv,
                       before, company, update});
    // Describes the command word for the help; Qt does not check the positional arguments against
    // it, AdminCommands::run() does.
    parser.addPositionalArgument(QStringLiteral("orden"),
                                 QStringLiteral("instalar, actualizar, usuario, historial, verificar o importar."));
}

// Copies the four values as typed, so "host:puerto" is still one string in `server`. None of these
// options has a default value set, so one that was not given yields an empty string.
zorvik::ConnectionParams AdminOptions::connection() const
{
    zorvik::ConnectionParams p;
    p.protocol = parser.value(protocol);
    p.server = parser.value(server);
    p.alias = parser.value(alias);
    p.user = parser.value(user);
    return p;
}

} // namespace zadmin
