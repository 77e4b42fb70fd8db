#pragma once
// What a band's before-print step sees and may change: whether the band
// prints, the fields of the row being printed, variables, and the texts of
// the band's objects.
#include <QString>
#include <QVariant>

namespace zreport {

struct Band;
class RunState;

class BandContext {
public:
    BandContext(RunState& state, Band& band);

    const Band& band() const { return band_; }
    int page() const;

    bool printBand() const { return print_; }
    void setPrint(bool print) { print_ = print; }

    QVariant fieldValue(const QString& dataSet, const QString& field) const;
    QString fieldText(const QString& dataSet, const QString& field) const;

    // Script variable or report variable; invalid when there is none.
    QVariant variable(const QString& name) const;
    void setVariable(const QString& name, const QVariant& value);

    // The text of an object of this band; a change lasts for the rest of
    // the run, as a label's caption would.
    QString objectText(const QString& objectName) const;
    void setObjectText(const QString& objectName, const QString& text);

    // Names the block this band prints in the pages' outline.
    void setOutlineEntry(const QString& title);

private:
    RunState& state_;
    Band& band_;
    bool print_ = true;
};

} // namespace zreport
