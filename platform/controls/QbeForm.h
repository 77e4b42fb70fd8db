#pragma once
// The criteria form of the query by example: one row per column of the
// dataset (its title, an operator, a value). It only gathers criteria;
// the button applies them.
#include "controls/QbeCriterion.h"
#include "controls/ozorvikcontrols_export.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace zorvik {

class DataSet;

class OZORVIKCONTROLS_EXPORT QbeForm : public QDialog {
    Q_OBJECT
public:
    QbeForm(const DataSet& ds, QWidget* parent = nullptr);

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
