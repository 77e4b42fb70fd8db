#include "host/Modulo.h"

#include "appserver/AppServer.h"
#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/Secret.h"
#include "components/UserError.h"
#include "controls/MessageBoxes.h"
#include "controls/QtSpanishTexts.h"
#include "data/DNmECoPr.h"
#include "host/ExtraParams.h"
#include "host/VersionCliente.h"
#include "lookup/TCaptura.h"
#include "reports/TRptNmECoPr.h"
#include "screen/TFrmNmECoPr.h"

#include <QApplication>
#include <QScopeGuard>

namespace CNmECoPR {

namespace {
int gArgc = 1;
char gArgv0[] = "CNmECoPR";
char* gArgv[] = {gArgv0, nullptr};

// Whether the one Modulo exists. Plain data, so that it can still be read
// at exit after the static objects are gone.
constinit bool moduloVivo = false;

// Runs when the library is closed with dlclose: before the library's static
// objects go and while the Qt libraries are still loaded, so the module is
// unloaded here as ZOpUnLoadDll would. At process exit it runs after every
// exit handler, when the Modulo is gone already and nothing is left to do.
[[gnu::destructor]] void alCerrarLaBiblioteca()
{
    if (moduloVivo)
        Modulo::instancia().descargar();
}

// Runs first thing when the host's own QApplication goes, while its
// windows and actions still work: a host that returns from main without
// unloading the module has it unloaded here, not torn down piecemeal by the
// application object's destruction after Qt's GUI is gone.
void alTerminarLaAplicacion()
{
    if (moduloVivo)
        Modulo::instancia().descargar();
}

// The one choice of the application server the module talks to: the
// in-process server, which reaches the SQLite file or the PostgreSQL
// database that the load parameters (protocol, alias, server) name when the
// screen's session signs in with them. The forms get only this factory.
zorvik::ServerFactory servidorDeAplicaciones()
{
    return appsrv::createServer;
}

} // namespace

Modulo& Modulo::instancia()
{
    static Modulo modulo;
    return modulo;
}

Modulo::Modulo()
{
    moduloVivo = true;
}

Modulo::~Modulo()
{
    moduloVivo = false;
    // A closed library was unloaded before this runs, so anything still here
    // means the process is exiting without an unload, among exit handlers
    // that may have freed Qt's own statics already. Freeing widgets and the
    // QApplication on top of them would crash; the end of the process
    // reclaims them instead.
    static_cast<void>(textosQt_.release());
    static_cast<void>(app_.release());
}

quint32 Modulo::cargar(const ParametrosCarga& p)
{
    using namespace Ugnnorma;
    // Two loads would mean two screens over one set of globals.
    if (DtmNmECoPr)
        throw zorvik::UserError(QStringLiteral("El módulo ya está cargado; descárguelo antes de cargarlo de nuevo."));
    // A host without Qt gets an application object owned by the module.
    if (!QCoreApplication::instance())
        app_ = std::make_unique<QApplication>(gArgc, gArgv);
    // The application object's code lives in a library that goes when the
    // host closes the module: one the module made goes with the unload.
    aplicacionPropia_ = !QCoreApplication::instance()->findChild<zorvik::Application*>(QStringLiteral("Application"),
                                                                                       Qt::FindDirectChildrenOnly);
    zorvik::Application& application = zorvik::Application::instance();
    // Whatever the host, every refusal and question reaches the user.
    zorvik::installDefaultMessages();
    // So do Qt's own dialogs and menus, in Spanish.
    if (!textosQt_)
        textosQt_ = std::make_unique<zorvik::QtSpanishTexts>();

    gHandleTareas = p.ventanaHost;
    application.setHandle(p.ventanaHost);
    gStParSrv = p.servidor;
    gStParUsu = p.usuario;
    gStParPas = p.clave;
    // The sign-in during the screen's creation wipes the password; so does
    // the end of a load that failed before it.
    const auto olvidarClave = qScopeGuard([] { zorvik::wipe(gStParPas); });
    gStParEmp = p.empresa;
    gStParHpv = p.extra;
    gStAliasCnx = p.alias;
    ProcesarParametrosExtra(gStParHpv, gSlParams);
    gStProtocolo = p.protocolo;
    gStServerGUID = QStringLiteral("{C94262BF-9104-41D8-AF12-47DA9FCB849E}");
    gStServerName = QStringLiteral("ZNmECoPR.ZNmECoPRDmr");
    gStServerGUIDNet = QStringLiteral("{0A43000A-B9B8-402E-8375-0BDCEF58F46E}");
    gStServerNameNet = QStringLiteral("ZNmECoPRBD.ZNmECoPR");
    gStPublicKeyToken = QStringLiteral("9d27e4b0a3f61c58");
    const VersionCliente version = SepararVersionCliente(p.versionFecha);
    gStVersionCliente = version.version;
    gStFechaCliente = version.fecha;

    try {
        DtmNmECoPr = new TDtmNmECoPr(&application);                          // owned by the application object
        FrmNmECoPr = new TFrmNmECoPr(*DtmNmECoPr, servidorDeAplicaciones()); // listed among its forms
        RptNmECoPr = new TRptNmECoPr(*DtmNmECoPr);                           // listed among its forms
        Captura = new TCaptura;
        referenciaPantalla_ = FrmNmECoPr;
        if (!app_)
            qAddPostRoutine(alTerminarLaAplicacion);
        return static_cast<quint32>(FrmNmECoPr->winId());
    } catch (...) {
        // Half a module is no use to the host: what was made goes again.
        liberarObjetos();
        throw;
    }
}

void Modulo::descargar() noexcept
{
    qRemovePostRoutine(alTerminarLaAplicacion); // a closed library leaves no call behind
    if (DtmNmECoPr) {
        // What the user typed is saved or dropped as he says before the forms go.
        if (referenciaPantalla_ && QCoreApplication::instance())
            referenciaPantalla_->terminarEdicionAlDescargar();
        liberarObjetos();
    }
    if (aplicacionPropia_ && !app_ && QCoreApplication::instance())
        delete QCoreApplication::instance()->findChild<zorvik::Application*>(QStringLiteral("Application"),
                                                                             Qt::FindDirectChildrenOnly);
    aplicacionPropia_ = false;
    textosQt_.reset();
    app_.reset(); // with it the application object and whatever it still owned
}

void Modulo::liberarObjetos() noexcept
{
    using zorvik::Application;
    // Without a QCoreApplication the module's objects went with the host's.
    if (!QCoreApplication::instance())
        return;
    Application::guarded([this] {
        if (referenciaPantalla_)
            referenciaPantalla_->close();
    });
    Application::guarded([] {
        Application& application = Application::instance();
        // Free every form still listed. A form is taken off the list before
        // it is freed, so the loop ends even when freeing one fails.
        for (QList<QObject*> forms = application.forms(); !forms.isEmpty(); forms = application.forms()) {
            QObject* form = forms.first();
            application.removeForm(form);
            try {
                if (auto* handler = dynamic_cast<zorvik::FormDestroyHandler*>(form))
                    handler->FormDestroy();
            } catch (...) {
                // An error while a form is freed does not stop the others.
            }
            delete form;
        }
    });
    Application::guarded([this] {
        TDtmNmECoPr* dtm = DtmNmECoPr;
        DtmNmECoPr = nullptr;
        delete dtm;
    });
}

TFrmNmECoPr& Modulo::pantalla() const
{
    if (!referenciaPantalla_)
        throw zorvik::UserError(QStringLiteral("El módulo no está cargado."));
    return *referenciaPantalla_;
}

void Modulo::cambiarTamano(int a, int b)
{
    pantalla().CambiarTamano(a, b);
}

void Modulo::cambiarAltura(int h)
{
    pantalla().CambiarAltura(h);
}

} // namespace CNmECoPR
