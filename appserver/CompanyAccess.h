#pragma once
// Which companies the signed-in user may work on (GN_UEMPR), for the
// providers and methods that take a company.
//
// Two levels. The guarantee lies in the statements themselves: every read of
// a company's data joins GN_UEMPR for the session's user, and every write
// checks it inside its own transaction, so a revoked company yields nothing
// from the moment the revocation is committed. This class gives the clear
// refusal before that: it keeps the user's companies for at most
// kMaxAge and reads them again when older, or when a company is not among
// them (so a company just granted is usable at once).
#include "appserver/Driver.h"

#include <QElapsedTimer>
#include <QSet>
#include <chrono>

namespace appsrv {

class CompanyAccess {
public:
    static constexpr std::chrono::seconds kMaxAge{5};

    explicit CompanyAccess(Driver& driver);

    // Throws UserError naming the user and the company unless the user may
    // work on `company` (as last read, at most kMaxAge ago).
    void require(int company);
    // The same, read from the database now; for writes, inside their
    // transaction on the read-write connection.
    void requireNow(int company);

    // The statement condition that restricts `companyColumn` to the
    // companies of the user bound to `userPlaceholder` (without the colon).
    static QString restriction(const QString& companyColumn, const QString& userPlaceholder);
    // The condition, evaluated once, that the company bound to
    // `companyPlaceholder` is one of the user's.
    static QString grantCondition(const QString& companyPlaceholder, const QString& userPlaceholder);
    const QString& user() const;

private:
    bool granted(int company, bool fresh);
    void reload();
    [[noreturn]] void refuse(int company) const;

    Driver& driver_;
    QSet<int> companies_;
    QElapsedTimer loaded_; // invalid until the first read
};

// The message of a refused company, for the refusals made in SQL.
QString companyRefusal(const QString& user, int company);

} // namespace appsrv
