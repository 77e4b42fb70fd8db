#pragma once
// The text a saved filter is stored as (GN_FILTR.CRI_FILT): the criteria of
// the filter by example, never SQL. Version 1, one line per criterion after
// the header line:
//
//   ZQBE 1
//   <COLUMN><TAB><OPERATOR><TAB><VALUE>
//
// COLUMN is a plain identifier (letters, digits, "_", not starting with a
// digit); OPERATOR is "=", "^" (begins with), ">=" or "<="; VALUE is the
// text as typed, with "\\" for a backslash, "\t" for a tab and "\n" for a
// line break. Lines end with "\n"; an empty list of criteria is only the
// header.
#include "controls/QbeCriterion.h"
#include "controls/ozorvikcontrols_export.h"

#include <QList>
#include <QString>

namespace zorvik {

OZORVIKCONTROLS_EXPORT QString encodeSavedFilter(const QList<QbeCriterion>& criteria);

// The criteria of `text`, all or none: a text that does not follow the
// format throws UserError naming the filter `name` and the line at fault.
OZORVIKCONTROLS_EXPORT QList<QbeCriterion> decodeSavedFilter(const QString& text, const QString& name);

} // namespace zorvik
