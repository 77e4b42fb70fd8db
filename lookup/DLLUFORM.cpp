#include "lookup/DLLUFORM.h"

#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/UserError.h"
#include "controls/ZPField.h"
#include "controls/ZSDBQbe.h"
#include "controls/ZorvikDBGrid.h"
#include "lookup/EstadoCaptura.h"
#include "lookup/TCaptura.h"

#include <QScopeGuard>

using namespace zorvik;

namespace {

TCaptura& captura()
{
    TCaptura* c = CapturaActual();
    if (!c)
        throw UserError(QStringLiteral("La lista de búsqueda no está disponible: el módulo no está cargado."));
    return *c;
}

// A plain substring test, as the query by example needs to know whether
// its criteria join an existing WHERE with AND.
bool tieneWhere(const QStringList& sql)
{
    for (const QString& line : sql)
        if (line.toUpper().contains(QLatin1String("WHERE")))
            return true;
    return false;
}

} // namespace

bool AbrirCaptura(ZPField& button)
{
    TCaptura& dlg = captura();
    dlg.FBoAbrir = button.Tag == 0;
    estadoCaptura().CampoActual = &button;
    return EjecutarCaptura(button.connection(), button.dataSet(), button.SQL, button.Variables, button.Destino,
                           button.ValoresRetorno, button.Titulos, button.Titulo);
}

bool EjecutarCaptura(Connection* conexion, DataSet* dataSet, const QStringList& sql, const QStringList& variables,
                     const QStringList& destino, QStringList& valores, QStringList& titulos, const QString& titulo)
{
    TCaptura& dlg = captura();
    EstadoCaptura& st = estadoCaptura();
    st.AceptadoConDobleClic = false;
    bool resultado = false;

    dlg.FVariables.clear();
    dlg.FValores.clear();
    dlg.FDestino.clear();
    dlg.FVariables = variables;
    dlg.FDestino = destino;
    dlg.FDataSet = dataSet;
    dlg.setWindowTitle(titulo);

    ClientDataSet& cds = *dlg.CdsTmp;
    cds.setRemoteServer(conexion);
    cds.setCommandText(QString());
    cds.setCommandText(sql.join(QLatin1Char('\n')));
    ZSDBQbe& qbe = *dlg.ZSDBQbe1;
    qbe.SetDataset(&cds);

    // The titles belong to the caller: they are read only while this runs.
    st.TitulosActuales = &titulos;
    const auto sueltaTitulos = qScopeGuard([&st] { st.TitulosActuales = nullptr; });

    const bool conWhere = tieneWhere(sql);
    qbe.Tag = conWhere ? 1 : 0;

    Application& app = Application::instance();
    if (app.shortDateFormat().trimmed().isEmpty())
        app.setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    qbe.dateFormat = app.shortDateFormat();

    qbe.LimpiarCriterios = true;
    qbe.Inicializar(false);

    // Opens with the columns and no rows, so that the dialog knows the
    // columns before it runs the statement. A refusal leaves from here.
    qbe.Zquery(conWhere ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));

    dlg.DBGrid1->setEnabled(true);
    const int modal = dlg.exec();
    resultado = modal == QDialog::Accepted || st.AceptadoConDobleClic;

    if (!dlg.FValores.isEmpty()) {
        valores.clear();
        valores.append(dlg.FValores);
    }
    cds.close();
    return resultado;
}
