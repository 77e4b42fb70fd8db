/*
 * Holds the parser together with the option objects that are used as keys to it: a command asks
 * parser.isSet(o.demo) or parser.value(o.name) and so does not repeat the spelling of an option.
 * The constructor registers the options, and the values are there once the parser has run. The
 * parser cannot be copied, so neither can the struct, and the commands keep a reference to it.
 */
#pragma once
// zadmin's command line: zhost's connection options, the options of the
// commands, and the help text. Passwords are named by environment variables,
// never given.
#include "components/RemoteServer.h"

#include <QCommandLineParser>

namespace zadmin {

struct AdminOptions {
    QCommandLineParser parser;
    // The constructor takes it from zcli::helpOption(); zcli::process() needs the same option to
    // recognise a request for help.
    QCommandLineOption help;
    // The third argument names a value and thereby makes the option require one; an option
    // declared without it, such as --demo, is a plain switch.
    QCommandLineOption protocol{QStringLiteral("protocol"), QStringLiteral("SQLite o PostgreSQL (por omisión SQLite)."),
                                QStringLiteral("protocolo")};
    QCommandLineOption server{QStringLiteral("server"),
                              QStringLiteral("Archivo SQLite, o host[:puerto] de PostgreSQL."),
                              QStringLiteral("servidor")};
    QCommandLineOption alias{QStringLiteral("alias"), QStringLiteral("Base de datos PostgreSQL."),
                             QStringLiteral("base")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("Rol de PostgreSQL del administrador."),
                            QStringLiteral("rol")};
    // Carries the name of the variable, not the password, so that the password does not appear in
    // the command line.
    QCommandLineOption passwordEnv{
        QStringLiteral("password-env"),
        QStringLiteral("Toma la contraseña del administrador de la variable de entorno VAR."), QStringLiteral("VAR")};
    QCommandLineOption demo{QStringLiteral("demo"), QStringLiteral("Con instalar: agrega los datos de demostración.")};
    QCommandLineOption name{QStringLiteral("nombre"), QStringLiteral("Con usuario agregar: nombre del usuario."),
                            QStringLiteral("nombre")};
    QCommandLineOption companies{QStringLiteral("empresas"),
                                 QStringLiteral("Con usuario agregar: empresas del usuario, separadas por comas."),
                                 QStringLiteral("1,2")};
    // The parser accepts any text here; the default U is applied where the user is added, not by
    // the parser.
    QCommandLineOption type{QStringLiteral("tipo"),
                            QStringLiteral("Con usuario agregar: A (administrador) o U (usuario, por omisión)."),
                            QStringLiteral("A|U")};
    // Kept apart from --password-env because adding a user can involve two passwords: the
    // administrator's to connect and the one the new user gets.
    QCommandLineOption userPasswordEnv{QStringLiteral("clave-usuario-env"),
                                       QStringLiteral("Con usuario agregar: toma la contraseña del usuario nuevo de la "
                                                      "variable de entorno VAR."),
                                       QStringLiteral("VAR")};

    QCommandLineOption before{QStringLiteral("antes-de"),
                              QStringLiteral("Con historial depurar: quita los cambios anteriores a esta fecha."),
                              QStringLiteral("AAAA-MM-DD")};
    // Arrives as text; the import command converts it to a number and refuses zero or less.
    QCommandLineOption company{QStringLiteral("empresa"), QStringLiteral("Con importar: empresa de los parámetros."),
                               QStringLiteral("N")};
    // Shares its word with the command `actualizar` without a clash: the option has the leading
    // dashes, the command is a positional word.
    QCommandLineOption update{QStringLiteral("actualizar"),
                              QStringLiteral("Con importar: también guarda las filas que cambian un registro.")};

    AdminOptions();

    // What the connection options say; no password.
    zorvik::ConnectionParams connection() const;
};

} // namespace zadmin
