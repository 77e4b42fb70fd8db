#pragma once
// Expressions inside the texts of report objects: every "[...]" is
// replaced by what it names.
//   [Dataset."FIELD"]  a field of a report dataset (the quotes may be left out)
//   [name]             a script variable or a report variable
//   [PAGE#] [DATE] [TIME] [COUNT(band)]
#include <QString>
#include <functional>
#include <optional>

namespace zreport {

struct FieldReference {
    QString dataSet;
    QString field;
};

// "Ds."FIELD"" or "Ds.FIELD"; nothing for anything else.
std::optional<FieldReference> parseFieldReference(QStringView expression);
// The band named by "COUNT(band)" (any letter case); nothing otherwise.
std::optional<QString> parseCount(QStringView expression);

// Replaces each bracketed expression by `resolve(expression)`; an
// expression that resolves to nothing stays as written, brackets included.
// A "]" inside double quotes does not close the expression.
QString substituteExpressions(const QString& text,
                              const std::function<std::optional<QString>(const QString& expression)>& resolve);

} // namespace zreport
