// The screen's two history commands in the menu "Registro": the current
// record's changes (Ctrl+H) and the company's (Ctrl+Mayús+H), each in one
// window at a time, raised when open.
#include "screen/TFrmNmECoPr.h"

#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "controls/KeyNames.h"
#include "data/DNmECoPr.h"
#include "screen/TFrmNmECoPrHistorial.h"

#include <QAction>
#include <QMenu>

// Builds two menu actions with one local lambda and sends both to mostrarHistorial, whose flag
// chooses between the current record (true) and the whole company (false). The triggers run inside
// Application::guarded, so a UserError thrown by the checks passes through it. Those checks go
// from connection to open dataset to stored identity, and only then is a window looked up by
// object name, raised or replaced.
void TFrmNmECoPr::construirHistorial()
{
    MRegistro->addSeparator();
    const auto accion = [this](const char* name, const QString& text, const QString& hint, const QKeySequence& keys,
                               bool registro) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        // The keys work only while the focus is on this screen or one of its children, so two open
        // screens don't compete for Ctrl+H.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        zorvik::setMenuText(*a, text);
        // Comes after setShortcut, because the hint is composed from the shortcuts the action
        // already has.
        a->setToolTip(zorvik::hintWithKeys(hint, a->shortcuts()));
        connect(a, &QAction::triggered, this,
                [this, registro] { zorvik::Application::guarded([this, registro] { mostrarHistorial(registro); }); });
        MRegistro->addAction(a);
        // The shortcut context counts from the widgets that hold the action, so the screen must
        // hold it as well as the menu.
        addAction(a);
        return a;
    };
    actHistorial =
        accion("actHistorial", QStringLiteral("&Historial..."), QStringLiteral("Historial de los cambios del registro"),
               QKeySequence(Qt::CTRL | Qt::Key_H), true);
    actHistorialEmpresa = accion("actHistorialEmpresa", QStringLiteral("Historial de la &empresa..."),
                                 QStringLiteral("Historial de los cambios de la empresa"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), false);
    // A QMenu doesn't show its actions' tooltips unless told to.
    MRegistro->setToolTipsVisible(true);
}

void TFrmNmECoPr::mostrarHistorial(bool registro)
{
    const zorvik::ClientDataSet& registros = *DtmNmECoPr.QryNmECoPr;
    const zorvik::Connection* connection = registros.remoteServer();
    if (!connection || !connection->isConnected())
        throw zorvik::UserError(QStringLiteral("No hay conexión con el servidor de aplicaciones: vuelva a cargar la "
                                               "pantalla para iniciar la sesión y consultar el historial."));
    if (!registros.isActive())
        throw zorvik::UserError(
            QStringLiteral("No hay una empresa abierta: elija una empresa para consultar su historial."));
    std::optional<qint64> identidad;
    if (registro) {
        // A record not saved yet has a null identity, and without one there is nothing to find its
        // changes by.
        if (registros.isEmpty() || DtmNmECoPr.QryNmECoPrIDE_ECPR->isNull())
            throw zorvik::UserError(QStringLiteral(
                "El registro no tiene historial todavía: elija un registro guardado para ver sus cambios."));
        identidad = DtmNmECoPr.QryNmECoPrIDE_ECPR->value().toLongLong();
    }
    const QString name = registro ? QStringLiteral("FrmHistorialRegistro") : QStringLiteral("FrmHistorialEmpresa");
    // One window of each kind: the record's is shown anew for the current record.
    if (auto* open = findChild<TFrmNmECoPrHistorial*>(name, Qt::FindDirectChildrenOnly)) {
        // The company's window depends on no record and can be reused; the record's keeps a
        // constant identity, so it is closed and built again.
        if (!registro) {
            open->raise();
            open->activateWindow();
            return;
        }
        open->close();
    }
    auto* historial = new TFrmNmECoPrHistorial(DtmNmECoPr, identidad, DtmNmECoPr.descripcionRegistro(), this);
    historial->setWindowFlag(Qt::Window);
    historial->show();
    historial->raise();
    historial->activateWindow();
}
