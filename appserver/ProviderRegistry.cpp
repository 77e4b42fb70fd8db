#include "ProviderRegistry.h"

#include "Driver.h"
#include "QueryProvider.h"
#include "TableDef.h"
#include "TableProvider.h"
#include "UserError.h"

namespace appsrv {

void ProviderRegistry::add(std::unique_ptr<Provider> provider)
{
    const QString key = provider->name().toUpper();
    byName_[key] = std::move(provider);
}

Provider& ProviderRegistry::get(const QString& name) const
{
    const auto it = byName_.find(name.toUpper());
    if (it == byName_.end())
        throw zorvik::UserError(QStringLiteral("El servidor de aplicaciones no tiene el proveedor \"%1\".").arg(name));
    return *it->second;
}

void registerStandardProviders(ProviderRegistry& registry, Driver& driver)
{
    registry.add(std::make_unique<TableProvider>(QStringLiteral("DtsPNmECoPr"), driver, parameterTable()));
    registry.add(std::make_unique<TableProvider>(QStringLiteral("DtsPGnNotas"), driver, notesTable()));

    // Lookups and names: the client's statement, read-only.
    for (const char* name : {"DtsPGnInfsc", "DtsPGnEmpre", "DtsPNmEntid", "DtsPGnTerce", "DtsPNmNccon",
                             "DtsPCamRela", "DtsPTemporal", "DtsPEmpresa"})
        registry.add(std::make_unique<QueryProvider>(QString::fromLatin1(name), driver));

    registry.add(std::make_unique<QueryProvider>(
        QStringLiteral("DtsGnEmpre"), driver,
        QStringLiteral("SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR FROM GN_EMPRE "
                       "WHERE COD_EMPR = :PSM_COD_EMPR")));
    registry.add(std::make_unique<QueryProvider>(
        QStringLiteral("DtsPCdsGnEmpre"), driver,
        QStringLiteral("SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE ORDER BY COD_EMPR")));
    // The signed-in user comes from the session, never from the client.
    registry.add(std::make_unique<QueryProvider>(
        QStringLiteral("DtsPCdsGnUempr"), driver,
        QStringLiteral("SELECT E.COD_EMPR, E.NOM_EMPR FROM GN_EMPRE E JOIN GN_UEMPR U ON U.COD_EMPR = E.COD_EMPR "
                       "WHERE UPPER(U.COD_USUA) = UPPER(:SESSION_USER) ORDER BY E.COD_EMPR"),
        QHash<QString, QVariant>{{QStringLiteral("SESSION_USER"), driver.session().userCode}}));
}

} // namespace appsrv
