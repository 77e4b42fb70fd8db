#pragma once
// The criteria form of the query by example: one row per column of the
// dataset that the user may ask for (its title, an operator, a value). It
// gathers criteria and hands them to whoever applies them; a refusal (a
// date not in its format) is shown and the form stays with the criteria.
#include "controls/QbeCriterion.h"
#include "controls/ozorvikcontrols_export.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;

namespace zorvik {

class DataSet;

class OZORVIKCONTROLS_EXPORT QbeForm : public QDialog {
    Q_OBJECT
public:
    // `fixed`: columns the dataset fixes itself (the company), not offered.
    QbeForm(const DataSet& ds, const QStringList& fixed = {}, QWidget* parent = nullptr);

    // Runs when the user accepts; what it throws keeps the form open.
    std::function<void(const QList<QbeCriterion>& criteria)> OnAccept;
    void accept() override;

    // Rows are named after their field: "cmbOp_FIELD", "edtValor_FIELD".
    QList<QbeCriterion> criteria() const; // rows with a value
    void setCriteria(const QList<QbeCriterion>& criteria);
    void clearValues();

private:
    struct Row {
        QString field;
        QComboBox* op;
        QLineEdit* value;
    };
    QList<Row> rows_;
};

} // namespace zorvik
