/*
 * Looks up the parts of a report by name or kind. Bands, objects and variables are searched in
 * order, so the first of two equal names wins, while datasets sit in a map with one source per
 * name. A lookup that finds nothing gives null, which callers test before use.
 */
#include "reports/core/ReportDefinition.h"

#include <QStringList>
#include <algorithm>

namespace zreport {

Band& ReportDefinition::addBand(Band b)
{
    // May reallocate the vector, so references and pointers to bands obtained earlier must not be
    // used afterwards.
    bands.push_back(std::move(b));
    return bands.back();
}

Band* ReportDefinition::band(const QString& bandName)
{
    auto it = std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return b.name == bandName; });
    return it == bands.end() ? nullptr : &*it;
}

const Band* ReportDefinition::band(const QString& bandName) const
{
    // The cast only shares the search, which changes nothing.
    return const_cast<ReportDefinition*>(this)->band(bandName);
}

const Band* ReportDefinition::firstBand(BandKind kind) const
{
    auto it = std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return b.kind == kind; });
    return it == bands.end() ? nullptr : &*it;
}

ReportObject* ReportDefinition::object(const QString& objectName)
{
    for (Band& b : bands) {
        if (ReportObject* o = b.object(objectName))
            return o;
    }
    return nullptr;
}

void ReportDefinition::addDataSet(const QString& nameInReport, const ReportDataSource* source)
{
    // A second source under the same name replaces the first.
    dataSets_[nameInReport] = source;
}

const ReportDataSource* ReportDefinition::dataSet(const QString& nameInReport) const
{
    auto it = dataSets_.find(nameInReport);
    return it == dataSets_.end() ? nullptr : it->second;
}

QStringList ReportDefinition::dataSetNames() const
{
    QStringList names;
    // The map yields the names sorted, not in the order they were added.
    for (const auto& [n, source] : dataSets_)
        names << n;
    return names;
}

const ReportVariable* ReportDefinition::variable(const QString& variableName) const
{
    auto it = std::find_if(variables.begin(), variables.end(),
                           [&](const ReportVariable& v) { return v.name == variableName; });
    return it == variables.end() ? nullptr : &*it;
}

} // namespace zreport
