#pragma once
// Query by example: what the user asks of one column, and how a list of
// such criteria becomes bound parameters. Values never enter the statement
// text; column names do, so they must be fields of the dataset and plain
// identifiers.
#include "components/DataPacket.h"
#include "controls/ozorvikcontrols_export.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zorvik {

class DataSet;

// Kept in saved filters by position: new ones go at the end.
enum class QbeOperator { Equal, BeginsWith, GreaterOrEqual, LessOrEqual, Contains };

struct OZORVIKCONTROLS_EXPORT QbeCriterion {
    QString field;
    QbeOperator op = QbeOperator::Equal;
    QString value; // as typed; blank means "any"
    bool operator==(const QbeCriterion&) const = default;
};

// "=", "empieza por", ">=", "<=", "contiene", in the order of QbeOperator.
OZORVIKCONTROLS_EXPORT QStringList qbeOperatorTexts();

struct OZORVIKCONTROLS_EXPORT QbeOptions {
    // Params named after the columns (COLUMN, COLUMN__GE, COLUMN__LE,
    // COLUMN__LIKE, COLUMN__CONTAINS) for a record provider that filters its
    // own statement;
    // otherwise a condition with :QBE_n placeholders for the statement.
    bool asFilter = false;
    bool upperCase = false;         // text compares upper-cased
    bool statementHasWhere = false; // the condition joins with AND
    QString dateFormat;             // of typed dates; empty: the dataset's
};

struct OZORVIKCONTROLS_EXPORT QbeQuery {
    QString condition; // to append to the statement; empty as a filter
    ParamList params;
};

// Builds the query of `criteria` over the fields of `ds`. A day alone on a
// date-time column means the whole of that day. Throws UserError for an
// unknown column or a value that does not fit its column (a date not in the
// format names the format).
OZORVIKCONTROLS_EXPORT QbeQuery buildQbeQuery(const DataSet& ds, const QList<QbeCriterion>& criteria,
                                              const QbeOptions& options);

} // namespace zorvik
