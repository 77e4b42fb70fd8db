/*
 * Signs in to the server, lists the user's companies and switches between them. The order is
 * iniciar, leerEmpresas, then abrirEmpresa, usually with the code from empresaInicial, which works
 * on the list last read. Login data and results pass through the Ugnnorma globals, and the current
 * company is kept in the application object's Tag.
 */
#include "base/Sesion.h"

#include "base/RegistroEnEdicion.h"
#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/Secret.h"

#include <QScopeGuard>
#include <QStringList>

using namespace zorvik;

namespace {

ClientDataSet* serverDataSet(QObject* owner, const QString& name, const QString& provider, Connection* connection)
{
    auto* ds = new ClientDataSet(owner, name); // owned by the session
    ds->setProviderName(provider);
    ds->setRemoteServer(connection);
    return ds;
}

} // namespace

TSesion::TSesion(ServerFactory servidor, QObject* parent)
    : QObject(parent),
      DCOMCnction(new Connection(this, QStringLiteral("DCOMCnction"))),
      CdsGnEmpre(serverDataSet(this, QStringLiteral("CdsGnEmpre"), QStringLiteral("DtsPCdsGnEmpre"), DCOMCnction)),
      CdsGnUempr(serverDataSet(this, QStringLiteral("CdsGnUempr"), QStringLiteral("DtsPCdsGnUempr"), DCOMCnction))
{
    setObjectName(QStringLiteral("Sesion"));
    DCOMCnction->setProperty("ServerGUID", QStringLiteral("{C94262BF-9104-41D8-AF12-47DA9FCB849E}"));
    DCOMCnction->setServerFactory(std::move(servidor));
}

TSesion::~TSesion() = default;

void TSesion::iniciar()
{
    using namespace Ugnnorma;
    // Placed before open() so that it also runs when the sign-in throws. Another sign-in needs the
    // password set again.
    const auto olvidarClave = qScopeGuard([] {
        wipe(gStParPas);
        wipe(gStPassUsua);
    });
    ConnectionParams params{gStProtocolo, gStAliasCnx, gStParSrv, gStParUsu, gStParPas};
    DCOMCnction->open(params);
    const SessionInfo s = DCOMCnction->session();
    gStCodiUsua = s.userCode;
    gStTipoUsuario = s.userType;
    Application::instance().setUserCode(s.userCode);
}

// Closes before opening, so each call reads afresh. The list is emptied only after both datasets
// have opened; a failed read leaves the earlier one. The returned reference shows the next reading
// too.
const QList<TSesion::Empresa>& TSesion::leerEmpresas()
{
    CdsGnEmpre->close();
    CdsGnEmpre->open();
    CdsGnUempr->close();
    CdsGnUempr->open();
    empresas_.clear();
    for (CdsGnUempr->first(); !CdsGnUempr->eof(); CdsGnUempr->next())
        empresas_.append({CdsGnUempr->fieldByName(QStringLiteral("COD_EMPR")).asInteger(),
                          CdsGnUempr->fieldByName(QStringLiteral("NOM_EMPR")).displayText()});
    return empresas_;
}

// With companies 3 and 7, a request for "7" gives 7, while "9", "x" or an empty one gives 3.
std::optional<int> TSesion::empresaInicial() const
{
    if (empresas_.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int pedida = Ugnnorma::gStParEmp.trimmed().toInt(&ok);
    for (const Empresa& e : empresas_)
        if (ok && e.codigo == pedida)
            return pedida;
    return empresas_.first().codigo;
}

QString TSesion::avisoEmpresaPedida() const
{
    const QString pedida = Ugnnorma::gStParEmp.trimmed();
    const std::optional<int> inicial = empresaInicial();
    // Compared as numbers, so "07" is met by company 7.
    if (pedida.isEmpty() || !inicial || pedida.toInt() == *inicial)
        return {};
    QStringList suyas;
    for (const Empresa& e : empresas_)
        suyas << QStringLiteral("%1 - %2").arg(QString::number(e.codigo), e.nombre.trimmed());
    // All four values go in one arg() call, so a "%" followed by a digit in a company name is not
    // taken for a place to fill.
    return QStringLiteral("El usuario %1 no tiene la empresa %2; puede trabajar en %3. Se abre la empresa %4.")
        .arg(Ugnnorma::gStCodiUsua, pedida, suyas.join(QStringLiteral(", ")), QString::number(*inicial));
}

// The question comes before any change, so its text can still name the old company through
// empresa().
bool TSesion::abrirEmpresa(int empresa, ClientDataSet* registros, bool conCambios)
{
    if (registros &&
        !RegistroEnEdicion::terminar(*registros, conCambios, true,
                                     QStringLiteral("La empresa %1 no se abrió: el registro en edición de la empresa "
                                                    "%2 sigue sin guardar; guárdelo o descártelo antes.")
                                         .arg(empresa)
                                         .arg(this->empresa())))
        return false;
    // From here the new company is current, even if opening the records or AlAbrirEmpresa throws;
    // empresaAbierta is not emitted then.
    Application::instance().setTag(empresa);
    Ugnnorma::gStCodiEmpr = QString::number(empresa);
    if (registros) {
        registros->close();
        registros->params().clear(); // a filter of the previous company does not carry over
        registros->params().add(QStringLiteral("COD_EMPR"), FieldType::SmallInt).setValue(empresa);
        registros->open();
    }
    if (AlAbrirEmpresa)
        AlAbrirEmpresa(*this);
    emit empresaAbierta(empresa);
    return true;
}

int TSesion::empresa() const
{
    return Application::instance().tag();
}
