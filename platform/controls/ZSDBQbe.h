#pragma once
// The query-by-example button (TZSDBQbe), bound to a client dataset. Zquery
// re-runs the dataset's statement with a text appended; a click opens the
// criteria form, whose criteria become bound parameters: filter params of a
// record provider, or a condition with placeholders appended to the
// statement. The base statement is the command text as it was bound, so
// successive queries replace each other instead of piling up.
#include "components/ClientDataSet.h"
#include "controls/QbeCriterion.h"
#include "controls/ozorvikcontrols_export.h"

#include <QPointer>
#include <QToolButton>

namespace zorvik {

class OZORVIKCONTROLS_EXPORT ZSDBQbe : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(bool PermiteFiltro MEMBER PermiteFiltro)
    Q_PROPERTY(bool Refrescar MEMBER Refrescar)
    Q_PROPERTY(bool SQLUpperCase MEMBER SQLUpperCase)
    Q_PROPERTY(int Tag MEMBER Tag)

public:
    explicit ZSDBQbe(QWidget* parent = nullptr, const QString& name = QString());
    ~ZSDBQbe() override;

    void SetDataset(ClientDataSet* ds);
    ClientDataSet* dataSet() const { return dataSet_; }

    // 0: the statement has no WHERE, criteria open one; 1: they join the
    // statement's own with AND.
    int Tag = 0;
    QString dateFormat;            // of dates typed as criteria; empty: the dataset's
    bool LimpiarCriterios = false; // the form opens empty instead of with the last criteria
    // With a record dataset (SMainTable set), criteria go as its provider's
    // filter params; otherwise they are appended to the statement.
    bool PermiteFiltro = true;
    bool Refrescar = true;     // reopen the dataset once criteria are applied
    bool SQLUpperCase = false; // text criteria compare upper-cased

    void setFlat(bool flat) { setAutoRaise(flat); }
    bool isFlat() const { return autoRaise(); }

    // Takes the dataset's command text as the base statement (when someone
    // else set it) and forgets the last criteria unless `keepCriteria`.
    void Inicializar(bool keepCriteria);
    // Closes the dataset, runs the base statement with `text` appended and
    // opens it again. Throws what the server refuses.
    void Zquery(const QString& text);

    // What the criteria form does on Aceptar. Throws UserError for a value
    // that does not fit its column.
    void applyCriteria(const QList<QbeCriterion>& criteria);
    const QList<QbeCriterion>& criteria() const { return criteria_; }

    // Opens the criteria form modally (what a click does).
    void showCriteriaForm();

signals:
    // The dataset now holds what `criteria()` asks for.
    void criteriaApplied();

private:
    void syncBase();
    void dropAddedParams();
    void setStatement(const QString& text);

    QPointer<ClientDataSet> dataSet_;
    QString base_;    // statement the queries extend
    QString lastSet_; // command text as this button last set it
    QStringList addedParams_;
    QList<QbeCriterion> criteria_;
};

} // namespace zorvik
