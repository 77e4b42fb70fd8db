#include "apps/zhost/HostOptions.h"

#include "apps/cli/CommandLine.h"

#include "apps/zhost/DemoUsers.h"
#include "apps/zhost/HostError.h"
#include "apps/zhost/RunMode.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace zhost {

namespace {

// Relative, so it is resolved against the working directory. The help text of --screenshot quotes
// it.
const QString kDefaultScreenshot = QStringLiteral("out/screen.png");

// Keeps each option as a member, so that parsing and the help text use the same definitions and
// values are asked for by object, not by a repeated name.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Muestra esta ayuda.")};
    QCommandLineOption library{QStringLiteral("library"),
                               QStringLiteral("Biblioteca del módulo (por omisión la de esta compilación)."),
                               QStringLiteral("PATH")};
    QCommandLineOption protocol{QStringLiteral("protocol"),
                                QStringLiteral("Protocolo de conexión: SQLite o PostgreSQL (por omisión SQLite)."),
                                QStringLiteral("TEXT")};
    QCommandLineOption alias{QStringLiteral("alias"),
                             QStringLiteral("Alias de la conexión (en PostgreSQL, la base de datos)."),
                             QStringLiteral("TEXT")};
    QCommandLineOption server{QStringLiteral("server"),
                              QStringLiteral("Servidor: fichero SQLite o host:puerto (por omisión la base de "
                                             "demostración)."),
                              QStringLiteral("TEXT")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("Usuario (por omisión el usuario de demostración)."),
                            QStringLiteral("CODE")};
    QCommandLineOption password{QStringLiteral("password"),
                                QStringLiteral("Contraseña; desaconsejado, queda a la vista: use --password-env."),
                                QStringLiteral("TEXT")};
    QCommandLineOption passwordEnv{QStringLiteral("password-env"),
                                   QStringLiteral("Toma la contraseña de la variable de entorno VAR."),
                                   QStringLiteral("VAR")};
    QCommandLineOption company{QStringLiteral("company"),
                               QStringLiteral("Empresa (por omisión la primera del usuario de demostración)."),
                               QStringLiteral("CODE")};
    QCommandLineOption extra{QStringLiteral("extra"), QStringLiteral("Parámetros adicionales."),
                             QStringLiteral("TEXT")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Versión y fecha del cliente, \"versión;dd/MM/aaaa\" (por omisión "
                                              "la de esta compilación y hoy)."),
                               QStringLiteral("TEXT")};
    QCommandLineOption screenshot{QStringLiteral("screenshot"),
                                  QStringLiteral("Sin mostrar la ventana, guarda una imagen PNG de ella en PATH "
                                                 "y termina (así también cuando no hay pantalla, en %1).")
                                      .arg(kDefaultScreenshot),
                                  QStringLiteral("PATH")};
    QCommandLineOption screenshotAfter{QStringLiteral("screenshot-after"),
                                       QStringLiteral("Espera antes de la imagen (por omisión 500 ms)."),
                                       QStringLiteral("MS")};
    QCommandLineOption closeAfter{QStringLiteral("close-after"),
                                  QStringLiteral("Cierra la ventana pasados MS milisegundos."), QStringLiteral("MS")};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral("Carga el módulo CNmECoPR y muestra su pantalla."));
        // Lets "-user X" mean "--user X". Qt's default mode would read it as the short options u,
        // s, e and r.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // Help and version are plain options here, not Qt's built-in ones, so --version can take a
        // value. An option must be in this list to be recognised, and the list sets the order of
        // the help.
        parser.addOptions({help, library, protocol, alias, server, user, password, passwordEnv, company, extra, version,
                           screenshot, screenshotAfter, closeAfter});
    }
};

// Returns the fallback when the option is absent and accepts 0. constLast() picks the long name
// for the message in case an option also has a short one.
int milliseconds(const QCommandLineParser& parser, const QCommandLineOption& option, int fallback)
{
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 0)
        throw HostError(QStringLiteral("--%1 espera milisegundos, no \"%2\"")
                            .arg(option.names().constLast(), parser.value(option)));
    return value;
}

QString defaultVersion(const QDate& today)
{
    // The version macro and ";" are joined as adjacent literals, so the macro must be defined as a
    // quoted string.
    return QStringLiteral(ZHOST_CLIENT_VERSION ";") + today.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

HostContext HostContext::forApplication(const QString& applicationDir)
{
    // The path fixed at build time is used if it exists; otherwise the one relative to the
    // executable is returned without checking that it exists.
    QString library = QStringLiteral(ZHOST_DEFAULT_LIBRARY);
    if (!QFileInfo::exists(library))
        library = QDir(applicationDir).filePath(QStringLiteral("../lib/libCNmECoPR.so"));
    return {QProcessEnvironment::systemEnvironment(), DemoUsers::locate(applicationDir), library, QDate::currentDate()};
}

HostOptions parseHostOptions(const QStringList& arguments, const HostContext& context)
{
    Parser p;
    if (!p.parser.parse(arguments))
        throw HostError(zcli::errorText(p.parser));
    if (!p.parser.positionalArguments().isEmpty())
        throw HostError(QStringLiteral("Argumento no esperado: %1").arg(p.parser.positionalArguments().first()));

    HostOptions options;
    options.showHelp = p.parser.isSet(p.help);
    if (options.showHelp)
        return options;

    const auto given = [&](const QCommandLineOption& option, const QString& fallback = {}) {
        return p.parser.isSet(option) ? p.parser.value(option) : fallback;
    };
    options.libraryPath = given(p.library, context.defaultLibrary);

    LoadParameters& load = options.load;
    load.protocol = given(p.protocol, QStringLiteral("SQLite"));
    load.alias = given(p.alias);
    load.server = given(p.server);
    load.extraParams = given(p.extra);
    load.versionAndDate = given(p.version, defaultVersion(context.today));
    if (!load.versionAndDate.contains(QLatin1Char(';')))
        load.versionAndDate += QLatin1Char(';') + context.today.toString(QStringLiteral("dd/MM/yyyy"));

    // The demo users file fills in what the command line leaves out.
    const bool passwordGiven = p.parser.isSet(p.password) || p.parser.isSet(p.passwordEnv);
    std::optional<DemoUsers> demo;
    if ((!p.parser.isSet(p.user) || !p.parser.isSet(p.company) || !passwordGiven) && !context.demoUsersPath.isEmpty())
        demo = DemoUsers::load(context.demoUsersPath, context.environment);
    if (p.parser.isSet(p.user)) {
        load.user = p.parser.value(p.user);
    } else {
        if (!demo)
            throw HostError(QStringLiteral("No se encuentra demo-users.ini para el usuario de demostración; "
                                           "indique --user"));
        load.user = demo->defaultUser();
        if (load.user.isEmpty())
            throw HostError(QStringLiteral("%1 no indica default_user; indique --user").arg(demo->path()));
    }
    const std::optional<DemoUser> demoUser = demo ? demo->find(load.user) : std::nullopt;
    if (!p.parser.isSet(p.user) && !demoUser)
        throw HostError(QStringLiteral("%1 no tiene la sección del usuario %2").arg(demo->path(), load.user));

    if (p.parser.isSet(p.password) && p.parser.isSet(p.passwordEnv))
        throw HostError(QStringLiteral("Indique --password o --password-env, no ambos"));
    if (p.parser.isSet(p.passwordEnv)) {
        const QString variable = p.parser.value(p.passwordEnv);
        if (!context.environment.contains(variable))
            throw HostError(
                QStringLiteral("La variable de entorno %1 de --password-env no está definida").arg(variable));
        load.password = context.environment.value(variable);
    } else if (p.parser.isSet(p.password)) {
        load.password = p.parser.value(p.password);
        options.warnings << QStringLiteral("Aviso: una contraseña en la línea de órdenes queda a la vista de "
                                           "otros procesos; use --password-env VAR.");
    } else if (demoUser) {
        load.password = demoUser->password;
    }
    load.company =
        given(p.company, demoUser && !demoUser->companies.isEmpty() ? demoUser->companies.first() : QString());

    options.hasDisplay = displayAvailable(context.environment);
    if (p.parser.isSet(p.screenshot)) {
        options.screenshotPath = p.parser.value(p.screenshot);
        if (options.screenshotPath.isEmpty())
            throw HostError(QStringLiteral("--screenshot espera la ruta de la imagen"));
    } else if (!options.hasDisplay) {
        options.screenshotPath = kDefaultScreenshot;
    }
    options.screenshotDelayMs = milliseconds(p.parser, p.screenshotAfter, options.screenshotDelayMs);
    options.closeAfterMs = milliseconds(p.parser, p.closeAfter, 0);
    return options;
}

QString hostHelpText()
{
    return zcli::helpText(Parser().parser);
}

} // namespace zhost
