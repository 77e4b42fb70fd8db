/*
 * Owns the providers and resolves the names clients send. add() stores each one under its
 * upper-case name, the entry that owns it, and under its registered spelling, which only points to
 * it; get() tries the last answer, then the registered spelling, then the upper-case name.
 * registerStandardProviders() fills the registry, and its query providers keep a reference to the
 * driver, which must outlive them.
 */
#include "appserver/ProviderRegistry.h"

#include "appserver/CompanyCheckedProvider.h"
#include "appserver/Driver.h"
#include "appserver/QueryProvider.h"
#include "appserver/TableDef.h"
#include "appserver/TableProvider.h"
#include "components/UserError.h"

namespace appsrv {

void ProviderRegistry::add(std::unique_ptr<Provider> provider)
{
    const QString key = provider->name().toUpper();
    // A name differing only in case, say "dtspgnnotas" after "DtsPGnNotas", replaces the earlier
    // provider. Its old spelling must go first, or it would still point to the object destroyed
    // below.
    if (const auto old = byName_.find(key); old != byName_.end())
        std::erase_if(asRegistered_, [&](const auto& entry) { return entry.second == old->second.get(); });
    asRegistered_[provider->name()] = provider.get();
    // May point to the provider being replaced, so it is dropped before the assignment destroys
    // that one.
    last_.forget();
    byName_[key] = std::move(provider);
}

Provider& ProviderRegistry::get(const QString& name) const
{
    if (Provider* last = last_.find(name))
        return *last;
    if (const auto exact = asRegistered_.find(name); exact != asRegistered_.end())
        return last_.keep(name, *exact->second);
    const auto it = byName_.find(name.toUpper());
    if (it == byName_.end())
        throw zorvik::UserError(QStringLiteral("El servidor de aplicaciones no tiene el proveedor \"%1\".").arg(name));
    return last_.keep(name, *it->second);
}

// The user code is copied from the driver's session while this runs, so the session must already
// hold the user; a later change would not reach these queries.
void registerStandardProviders(ProviderRegistry& registry, Driver& driver, CompanyAccess& access)
{
    registry.add(std::make_unique<TableProvider>(QStringLiteral("DtsPNmECoPr"), driver, parameterTable(), access));
    registry.add(std::make_unique<TableProvider>(QStringLiteral("DtsPGnNotas"), driver, notesTable(), access));
    registry.add(std::make_unique<TableProvider>(QStringLiteral("DtsPGnFiltr"), driver, savedFiltersTable(), access));
    registry.add(std::make_unique<TableProvider>(QStringLiteral("DtsPGnDisre"), driver, reportLayoutsTable(), access));

    // Lookups and names: the client's statement, read-only.
    for (const char* name : {"DtsPGnInfsc", "DtsPGnEmpre", "DtsPNmEntid", "DtsPGnTerce", "DtsPNmNccon", "DtsPCamRela",
                             "DtsPTemporal", "DtsPEmpresa"})
        registry.add(std::make_unique<QueryProvider>(QString::fromLatin1(name), driver));

    // The fixed statements: the signed-in user comes from the session, never
    // from the client, and only the user's companies are read.
    const QHash<QString, QVariant> session{{QStringLiteral("SESSION_USER"), driver.session().userCode}};
    // Written for the alias E, so each statement that appends it must call GN_EMPRE by that alias.
    const QString own = CompanyAccess::restriction(QStringLiteral("E.COD_EMPR"), QStringLiteral("SESSION_USER"));
    registry.add(std::make_unique<CompanyCheckedProvider>(
        std::make_unique<QueryProvider>(
            QStringLiteral("DtsGnEmpre"), driver,
            QStringLiteral(
                "SELECT E.COD_EMPR, E.INI_EMPR, E.NOM_EMPR, E.BMP_REPO, E.NIT_EMPR, E.PAI_EMPR FROM GN_EMPRE E "
                "WHERE E.COD_EMPR = :PSM_COD_EMPR AND ") +
                own,
            session),
        access, QStringLiteral("PSM_COD_EMPR")));
    // Both company lists hold the user's companies: the screen names only
    // those, and the names of the others are none of the user's business.
    for (const char* name : {"DtsPCdsGnEmpre", "DtsPCdsGnUempr"})
        registry.add(
            std::make_unique<QueryProvider>(QString::fromLatin1(name), driver,
                                            QStringLiteral("SELECT E.COD_EMPR, E.NOM_EMPR FROM GN_EMPRE E WHERE ") +
                                                own + QStringLiteral(" ORDER BY E.COD_EMPR"),
                                            session));
}

} // namespace appsrv
