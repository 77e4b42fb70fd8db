#pragma once
// The rows of NM_ECOPR the load works on: their keys (account codes that
// begin with "ZL-"; the other key columns are fixed per company), the
// columns the checks compare and the canonical text of a value, the same
// for what a client sent and what the database holds.
#include "apps/zload/WriteLog.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zload {

inline constexpr char kAccountPrefix[] = "ZL-";

// Fixed key columns of every load row of `company` (a company-level record).
struct FixedKey {
    QString branch;      // COD_SECC
    QString level;       // TIP_ECPR
    int relatedCode = 1; // COD_CCOS
    QString entityType;  // TIP_ENTI
    int entity = 1;      // COD_ENTI
    QString accountType; // TIP_CUEN
};
FixedKey fixedKey(int company);

QString hotAccount(int slot);             // shared by every client of the company
QString ownAccount(int client, int slot); // written by one client only
QString rowKey(int company, const QString& account);

// Columns whose values the final check compares; NOM_EXDR carries the token.
const QStringList& checkedColumns();
inline const QString kTokenColumn = QStringLiteral("NOM_EXDR");

// Numbers by value, text without trailing blanks, null as kNullText.
inline const QString kNullText = QStringLiteral("(nulo)");
QString canonicalText(const QVariant& value);

} // namespace zload
