/*
 * Gives a before-print step its access to the run: page, fields, variables and outline go to the
 * shared RunState, while object texts are read and changed in the band itself. Both are held by
 * reference and must outlive the context.
 */
#include "reports/core/BandContext.h"

#include "reports/core/Band.h"
#include "reports/core/RunState.h"

namespace zreport {

BandContext::BandContext(RunState& state, Band& band)
    : state_(state),
      band_(band)
{}

int BandContext::page() const
{
    return state_.page();
}

QVariant BandContext::fieldValue(const QString& dataSet, const QString& field) const
{
    return state_.fieldValue(dataSet, field);
}

QString BandContext::fieldText(const QString& dataSet, const QString& field) const
{
    return state_.fieldText(dataSet, field);
}

QVariant BandContext::variable(const QString& name) const
{
    // A missing variable becomes an invalid QVariant, not an error.
    return state_.variable(name).value_or(QVariant());
}

void BandContext::setVariable(const QString& name, const QVariant& value)
{
    state_.setScriptVariable(name, value);
}

QString BandContext::objectText(const QString& objectName) const
{
    const ReportObject* o = band_.object(objectName);
    return o ? o->text : QString();
}

void BandContext::setObjectText(const QString& objectName, const QString& text)
{
    // An unknown name is ignored, just as objectText() answers it with an empty string.
    if (ReportObject* o = band_.object(objectName))
        o->text = text;
}

void BandContext::setOutlineEntry(const QString& title)
{
    state_.setOutlineEntry(title);
}

} // namespace zreport
