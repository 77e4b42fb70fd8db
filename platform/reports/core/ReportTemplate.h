#pragma once
// The layout of a report apart from its data and steps: the height of each
// band and its objects. The designer edits one; a company keeps one of its
// own for a listing, which replaces the built-in layout band by band while
// datasets, variables and before-print steps stay the report's own.
#include "reports/core/ReportObject.h"

#include <QString>
#include <optional>
#include <vector>

namespace zreport {

class ReportDefinition;

struct BandLayout {
    QString name;
    double heightMm = 0.0;
    std::vector<ReportObject> objects;
};

struct ReportTemplate {
    QString report; // the definition's name
    std::vector<BandLayout> bands;

    // The layout `definition` has now.
    static ReportTemplate of(const ReportDefinition& definition);

    // Replaces heights and objects of the bands it names. A band the
    // definition does not have refuses the whole template (the text says
    // which) and leaves the definition as it was.
    std::optional<QString> applyTo(ReportDefinition& definition) const;
    // Why the template does not fit `definition` (a band it does not have).
    std::optional<QString> mismatch(const ReportDefinition& definition) const;

    BandLayout* band(const QString& name);
    const BandLayout* band(const QString& name) const;
    // The object of that name in any band, with its band.
    ReportObject* object(const QString& name, BandLayout** in = nullptr);
    const ReportObject* object(const QString& name) const;
};

} // namespace zreport
