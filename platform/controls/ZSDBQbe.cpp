/*
 * Turns criteria or a piece of statement text into a new command text for the bound client
 * dataset. A run starts from the base statement, removes the params of the previous run, sets base
 * plus condition and opens the dataset again, which applyCriteria leaves out when Refrescar is
 * off. The path of a click is showCriteriaForm, then QbeForm, then applyCriteria. The base and the
 * last text set here are kept apart, so a command text changed from outside is noticed and becomes
 * the new base.
 */
#include "controls/ZSDBQbe.h"

#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/UserError.h"
#include "controls/Glyphs.h"
#include "controls/QbeForm.h"

namespace zorvik {

ZSDBQbe::ZSDBQbe(QWidget* parent, const QString& name)
    : QToolButton(parent)
{
    setObjectName(name);
    setAutoRaise(true);
    setIcon(glyphIcon(Glyph::Query));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setToolTip(QStringLiteral("Consulta por ejemplo"));
    connect(this, &QToolButton::clicked, this, [this] { Application::guarded([this] { showCriteriaForm(); }); });
}

ZSDBQbe::~ZSDBQbe() = default;

void ZSDBQbe::SetDataset(ClientDataSet* ds)
{
    if (ds != dataSet_)
        addedParams_.clear(); // the params of another dataset are not ours
    dataSet_ = ds;
    base_ = ds ? ds->commandText() : QString();
    lastSet_ = base_;
    criteria_.clear();
}

// With base "S" and a query that set "S WHERE x", the command text equals lastSet_ and the base
// stays "S". If other code then sets "T", the texts differ and "T" becomes the base.
void ZSDBQbe::syncBase()
{
    if (dataSet_ && dataSet_->commandText() != lastSet_) {
        base_ = dataSet_->commandText();
        lastSet_ = base_;
    }
}

void ZSDBQbe::Inicializar(bool keepCriteria)
{
    syncBase();
    if (!keepCriteria)
        criteria_.clear();
}

void ZSDBQbe::dropAddedParams()
{
    if (!dataSet_ || addedParams_.isEmpty())
        return;
    Params& params = dataSet_->params();
    struct Kept {
        QString name;
        FieldType type;
        QVariant value;
    };
    // The params to keep are copied by value, because clear() below empties the list that the
    // references point into.
    QList<Kept> kept;
    for (int i = 0; i < params.count(); ++i) {
        const Param& p = params.at(i);
        if (!addedParams_.contains(p.name(), Qt::CaseInsensitive))
            kept.append(Kept{p.name(), p.dataType(), p.value()});
    }
    params.clear();
    for (const Kept& k : std::as_const(kept)) {
        Param& p = params.add(k.name, k.type);
        if (!k.value.isNull())
            p.setValue(k.value);
    }
    addedParams_.clear();
}

void ZSDBQbe::setStatement(const QString& text)
{
    dataSet_->setCommandText(text);
    lastSet_ = text;
}

void ZSDBQbe::Zquery(const QString& text)
{
    if (!dataSet_)
        throw UserError(QStringLiteral("%1 no tiene un conjunto de datos asignado.").arg(objectName()));
    syncBase();
    dataSet_->close();
    dropAddedParams();
    setStatement(base_ + text);
    dataSet_->open();
}

void ZSDBQbe::applyCriteria(const QList<QbeCriterion>& criteria)
{
    if (!dataSet_)
        throw UserError(QStringLiteral("%1 no tiene un conjunto de datos asignado.").arg(objectName()));
    ClientDataSet& ds = *dataSet_;
    syncBase();
    QbeOptions options;
    options.asFilter = PermiteFiltro && !ds.SMainTable.isEmpty();
    options.upperCase = SQLUpperCase;
    options.statementHasWhere = Tag == 1;
    options.dateFormat = dateFormat;
    // Built while the dataset is open: a dynamic dataset has no fields once closed.
    const QbeQuery query = buildQbeQuery(ds, criteria, options);
    for (const ParamValue& p : query.params)
        if (ds.params().findParam(p.name) && !addedParams_.contains(p.name, Qt::CaseInsensitive))
            throw UserError(
                QStringLiteral("No se puede consultar por %1: el conjunto de datos ya lo fija.").arg(p.name));

    // Reached only after the conflict check, so a refused criterion leaves the dataset open with
    // its former statement. A name in addedParams_ passes that check because dropAddedParams frees
    // it here before it is added again.
    ds.close();
    dropAddedParams();
    for (const ParamValue& p : query.params) {
        ds.params().add(p.name, p.type).setValue(p.value);
        addedParams_ << p.name;
    }
    setStatement(base_ + query.condition);
    criteria_ = criteria;
    if (Refrescar)
        ds.open();
    emit criteriaApplied();
}

void ZSDBQbe::showCriteriaForm()
{
    if (!dataSet_)
        return;
    // What the dataset's own params fix (the company) is not asked for.
    QStringList fixed;
    // Params added by an earlier query are left out of `fixed`, or a column once queried could not
    // be asked for again.
    for (int i = 0; i < dataSet_->params().count(); ++i)
        if (!addedParams_.contains(dataSet_->params().at(i).name(), Qt::CaseInsensitive))
            fixed << dataSet_->params().at(i).name();
    QbeForm form(*dataSet_, fixed, window());
    if (!LimpiarCriterios)
        form.setCriteria(criteria_);
    form.OnAccept = [this](const QList<QbeCriterion>& criteria) { applyCriteria(criteria); };
    form.exec();
}

} // namespace zorvik
