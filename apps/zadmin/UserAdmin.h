#pragma once
// The suite's users: a row in GN_USUAR with its companies in GN_UEMPR and,
// to sign in, on SQLite the password hash in that row, on PostgreSQL a login
// role of the user's code (in lower case) that holds zorvik_usuario.
#include "apps/zadmin/AdminDatabase.h"

#include <QList>
#include <QString>

namespace zadmin {

struct NewUser {
    QString code; // as userCode() gives it
    QString name;
    QString type; // "A" or "U"
    QList<int> companies;
    QString password; // never shown or logged
};

struct UserRow {
    QString code;
    QString name;
    QString type;
    QList<int> companies;
    bool canSignIn = false; // SQLite: a hash; PostgreSQL: a login role holding zorvik_usuario
};

// The user code typed, checked (a letter, then letters, digits or "_", at
// most 8) and in upper case; throws UserError.
QString userCode(const QString& typed);
// "1,3" as company codes (1 to 32767, each once, at least one); throws UserError.
QList<int> companyList(const QString& text);
// The PostgreSQL role of a user code.
QString roleOf(const QString& code);

class UserAdmin {
public:
    explicit UserAdmin(AdminDatabase& database)
        : database_(database)
    {}

    // Each in one transaction; throws UserError, changing nothing.
    void add(const NewUser& user);
    void setCompanies(const QString& code, const QList<int>& companies);
    // Removes the rows; on PostgreSQL drops the role and ends its sessions.
    // Returns what was done with the role, for the administrator.
    QString remove(const QString& code);

    QList<UserRow> list();

private:
    void requireCompanies(const QList<int>& companies);
    bool exists(const QString& code);
    void insertCompanies(const QString& code, const QList<int>& companies);

    AdminDatabase& database_;
};

} // namespace zadmin
