// zlisting [--company N] [--output FILE]
// Signs in on the demo database as the demo user, opens company N (1 by
// default) with the records of the data module, as the screen's session
// would, and writes the parameter listing that the print commands preview
// to FILE (out/listing.pdf). No screen is made.
#include "apps/cli/CommandLine.h"
#include "appserver/AppServer.h"
#include "base/Sesion.h"
#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/UserError.h"
#include "data/DNmECoPr.h"
#include "data/DNmECoPrReporte.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Prints the text on stderr and hands back 1, so that a caller reports an error and sets the exit
// status in one expression.
int fail(const QString& text)
{
    std::fprintf(stderr, "zlisting: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while QGuiApplication is built, so the variable has to be set before
    // that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts and painting for the PDF
    QGuiApplication::setApplicationName(QStringLiteral("zlisting"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Escribe en un PDF el listado de parámetros de una empresa de la base de demostración, sin pantalla."));
    const QCommandLineOption help = zcli::helpOption();
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Código de la empresa (por omisión 1)."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("PDF que se escribe (por omisión out/listing.pdf)."),
                                    QStringLiteral("ARCHIVO"), QStringLiteral("out/listing.pdf"));
    parser.addOptions({help, company, output});
    zcli::process(parser, QCoreApplication::arguments(), help);

    // toInt() leaves ok false for text that is no number or does not fit an int: "abc" is refused
    // by ok, "0" and "-3" by the test on code.
    bool ok = false;
    const int code = parser.value(company).toInt(&ok);
    if (!ok || code <= 0)
        return fail(QStringLiteral("--company debe ser un número de empresa mayor que cero."));

    // Messages are collected here instead of being shown; after the export a list that is not
    // empty counts as a failure.
    QStringList messages;
    zorvik::Application::instance().setMessageHandler([&messages](zorvik::MessageKind, const QString& t) {
        messages << t;
        return true;
    });
    const appsrv::DemoSignIn signIn = appsrv::demoSignIn();
    // The connection settings are globals, filled in before the session is made and started.
    Ugnnorma::gStProtocolo = QStringLiteral("SQLite");
    Ugnnorma::gStParSrv.clear();
    Ugnnorma::gStParUsu = signIn.user;
    Ugnnorma::gStParPas = signIn.password;
    Ugnnorma::gStParEmp = QString::number(code);

    int status = 0;
    {
        TSesion sesion(appsrv::createServer); // outlives the data module working in it
        auto dtm = std::make_unique<TDtmNmECoPr>(&zorvik::Application::instance());
        dtm->setSesion(&sesion);
        try {
            sesion.iniciar();
            const QList<TSesion::Empresa>& empresas = sesion.leerEmpresas();
            // The code from the command line must be among the companies read for the signed-in
            // user. With 1 and 2 in the list, --company 3 ends with status 1 before a company is
            // opened or a folder created.
            const bool allowed = std::any_of(empresas.begin(), empresas.end(),
                                             [code](const TSesion::Empresa& e) { return e.codigo == code; });
            if (!allowed) {
                status = fail(
                    QStringLiteral("El usuario %1 no puede trabajar en la empresa %2.").arg(signIn.user).arg(code));
            } else {
                sesion.abrirEmpresa(code, dtm->QryNmECoPr);
                const QString path = parser.value(output);
                QDir().mkpath(QFileInfo(path).absolutePath());
                const zreport::ExportResult result = dtm->DtmNmECoPrReporte->exportarPdf(path);
                // An export that went well still fails the run when messages came in, and they are
                // printed in place of the path. When the export itself failed, its own error is
                // printed.
                if (!result.ok || !messages.isEmpty())
                    status = fail(result.ok ? messages.join(QLatin1Char('\n')) : result.error);
                else
                    std::printf("%s\n", qPrintable(result.files.value(0)));
            }
        } catch (const std::exception& e) {
            status = fail(zorvik::messageWithDetail(e));
        }
    }
    // The handler refers to the local list of messages, so it is taken away before that list is
    // destroyed. Errors inside the block set the status instead of returning, so that control gets
    // here.
    zorvik::Application::instance().setMessageHandler(nullptr);
    return status;
}
