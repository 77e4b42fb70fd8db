#pragma once
// The state of one preparation run: working copies of the bands (object
// texts that a before-print step changes stay changed for the rest of the
// run), script variables, the page number, the rows being printed and the
// count of printed bands. It evaluates the expressions of texts.
#include "reports/core/Band.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zreport {

class ReportDefinition;

class RunState {
public:
    RunState(const ReportDefinition& definition, const QDateTime& started);

    const ReportDefinition& definition() const { return definition_; }
    std::vector<Band>& bands() { return bands_; }

    int page() const { return page_; }
    void setPage(int page) { page_ = page; }

    // The row of `dataSet` that a data band prints; other datasets are read
    // at their current row.
    void setRow(const QString& dataSet, int row) { rows_[dataSet] = row; }
    int rowOf(const QString& dataSet) const;

    void notePrinted(const QString& bandName) { ++counts_[bandName]; }
    int count(const QString& bandName) const;

    // Script variable, else report variable through the get-value callback.
    std::optional<QVariant> variable(const QString& name) const;
    void setScriptVariable(const QString& name, const QVariant& value) { script_[name] = value; }

    QVariant fieldValue(const QString& dataSet, const QString& field) const;
    QString fieldText(const QString& dataSet, const QString& field) const;
    QByteArray fieldBytes(const QString& dataSet, const QString& field) const;
    // The picture a field holds, decoded once while its bytes stay the
    // same: every page header shows the one image (and a PDF holds it once).
    QImage picture(const QString& dataSet, const QString& field);

    // The outline title a before-print step gave the band about to print;
    // taking it clears it.
    void setOutlineEntry(const QString& title) { outlineEntry_ = title; }
    std::optional<QString> takeOutlineEntry() { return std::exchange(outlineEntry_, std::nullopt); }

    std::optional<QString> resolve(const QString& expression) const;
    QString evaluate(const QString& text) const;

private:
    const ReportDefinition& definition_;
    QDateTime started_;
    std::vector<Band> bands_;
    std::map<QString, QVariant> script_;
    std::map<QString, int> rows_;
    std::map<QString, int> counts_;
    struct Picture {
        QByteArray bytes;
        QImage image;
    };
    std::map<QString, Picture> pictures_; // by dataset and field
    int page_ = 0;
    std::optional<QString> outlineEntry_;
};

} // namespace zreport
