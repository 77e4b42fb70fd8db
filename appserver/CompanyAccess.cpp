/*
 * Decides whether the session's user may work on a company, from a set of codes kept from
 * GN_UEMPR, and builds the SQL conditions that make the same test inside a statement. require and
 * requireNow both ask granted, which calls reload when the kept set will not do, and both end in
 * refuse, which throws. User codes are compared in upper case on both sides.
 */
#include "appserver/CompanyAccess.h"

#include "components/UserError.h"

#include <QSqlQuery>

namespace appsrv {

using zorvik::UserError;

CompanyAccess::CompanyAccess(Driver& driver)
    : driver_(driver)
{}

const QString& CompanyAccess::user() const
{
    return driver_.session().userCode;
}

QString CompanyAccess::restriction(const QString& companyColumn, const QString& userPlaceholder)
{
    return QStringLiteral("%1 IN (SELECT GN_UEMPR.COD_EMPR FROM GN_UEMPR WHERE UPPER(GN_UEMPR.COD_USUA) = UPPER(:%2))")
        .arg(companyColumn, userPlaceholder);
}

QString CompanyAccess::grantCondition(const QString& companyPlaceholder, const QString& userPlaceholder)
{
    // The user fills %1 and the company %2, the reverse of the parameter order.
    return QStringLiteral("EXISTS (SELECT 1 FROM GN_UEMPR WHERE UPPER(GN_UEMPR.COD_USUA) = UPPER(:%1) "
                          "AND GN_UEMPR.COD_EMPR = :%2)")
        .arg(userPlaceholder, companyPlaceholder);
}

void CompanyAccess::reload()
{
    const QString text = QStringLiteral("SELECT COD_EMPR FROM GN_UEMPR WHERE UPPER(COD_USUA) = UPPER(:u)");
    QSqlQuery q(driver_.database());
    q.setForwardOnly(true);
    q.prepare(text);
    q.bindValue(QStringLiteral(":u"), user());
    if (!q.exec())
        throw statementFailure(QStringLiteral("No se pudieron leer las empresas del usuario"), q.lastError(), text);
    QSet<int> read;
    while (q.next())
        read.insert(q.value(0).toInt());
    // A failed exec has thrown before this point, leaving the earlier set and its age untouched.
    companies_ = std::move(read);
    loaded_.start();
}

bool CompanyAccess::granted(int company, bool fresh)
{
    const bool stale = !loaded_.isValid() ||
                       loaded_.elapsed() >= std::chrono::duration_cast<std::chrono::milliseconds>(kMaxAge).count();
    // A missing company forces a read, so a refusal never rests on the kept set alone: with {1, 2}
    // read a second ago, 2 is answered from memory while 3 goes to the database.
    if (fresh || stale || !companies_.contains(company))
        reload();
    return companies_.contains(company);
}

void CompanyAccess::require(int company)
{
    if (!granted(company, false))
        refuse(company);
}

void CompanyAccess::requireNow(int company)
{
    if (!granted(company, true))
        refuse(company);
}

void CompanyAccess::refuse(int company) const
{
    throw UserError(companyRefusal(user(), company));
}

QString companyRefusal(const QString& user, int company)
{
    return QStringLiteral("El usuario %1 no tiene asignada la empresa %2: no puede consultar ni modificar sus datos. "
                          "No se leyó ni se guardó nada.")
        .arg(user)
        .arg(company);
}

} // namespace appsrv
