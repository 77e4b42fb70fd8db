#pragma once
// What a layout may name: the fields of the report's datasets, its report
// and script variables, the bands (COUNT) and the system values PAGE#,
// DATE and TIME. Expressions are only these references, so a layout
// changes how a report looks and never what it runs.
#include "reports/core/ReportTemplate.h"

#include <QString>
#include <optional>

namespace zreport {

class ReportDefinition;

// The first reference of `layout` that `definition` does not have, as a
// Spanish message naming it and the object that holds it; nothing when
// every one exists.
std::optional<QString> unknownReference(const ReportTemplate& layout, const ReportDefinition& definition);

// The same check for one expression (the text between the brackets).
bool isKnownExpression(const QString& expression, const ReportDefinition& definition);

} // namespace zreport
