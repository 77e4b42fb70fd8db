#pragma once
// The definition of a report: page, bands, report datasets by the names
// that expressions use, report variables in categories, script variables
// and the get-value callback that fills report variables.
#include "reports/core/Band.h"
#include "reports/core/PageSetup.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <vector>

namespace zreport {

class ReportDataSource;

struct ReportVariable {
    QString category;
    QString name;
    QVariant value; // stored value, handed to the get-value callback
};

class ReportDefinition {
public:
    // Called for every report variable an expression reads; `value` comes
    // in as the stored value and may be replaced.
    using GetValue = std::function<void(const QString& name, QVariant& value)>;

    QString name;
    PageSetup page;
    std::vector<Band> bands; // in the order of the layout, top to bottom
    std::vector<ReportVariable> variables;
    // Variables of the report's own steps, with their initial values.
    std::map<QString, QVariant> scriptVariables;
    GetValue onGetValue;
    bool printIfEmpty = true; // pages are printed when the data band has no rows
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    QString timeFormat = QStringLiteral("hh:mm:ss");

    Band& addBand(Band band);
    Band* band(const QString& bandName);
    const Band* band(const QString& bandName) const;
    const Band* firstBand(BandKind kind) const;
    // The object of that name in any band.
    ReportObject* object(const QString& objectName);

    // Report datasets are not owned; their owner keeps them alive as long
    // as the definition is used.
    void addDataSet(const QString& nameInReport, const ReportDataSource* source);
    const ReportDataSource* dataSet(const QString& nameInReport) const;
    QStringList dataSetNames() const;

    const ReportVariable* variable(const QString& variableName) const;

private:
    std::map<QString, const ReportDataSource*> dataSets_;
};

} // namespace zreport
