/*
 * Builds a grid with a label, an operator combo and an edit for each column that can be asked for,
 * and turns its contents into criteria and back. The constructor fills rows_, which ties each pair
 * of editors to its field name; reading, loading and clearing the form all go through it.
 * Accepting gathers the criteria and passes them to OnAccept, and the dialog closes only if that
 * call succeeds.
 */
#include "controls/QbeForm.h"

#include "components/Application.h"
#include "components/DataSet.h"
#include "components/Field.h"
#include "controls/CharacterLimit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorvik {

QbeForm::QbeForm(const DataSet& ds, const QStringList& fixed, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmQbe"));
    setWindowTitle(QStringLiteral("Consulta por ejemplo"));
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    grid->addWidget(new QLabel(QStringLiteral("Campo")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Condición")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Valor")), 0, 2);
    for (const Field* f : ds.fields()) {
        if (f->kind() != FieldKind::Data || f->dataType() == FieldType::Blob || f->isIdentity() ||
            fixed.contains(f->fieldName(), Qt::CaseInsensitive))
            continue;
        // Grid row 0 holds the headings, so the first field goes in row 1.
        const int r = int(rows_.size()) + 1;
        auto* op = new QComboBox;
        op->setObjectName(QStringLiteral("cmbOp_") + f->fieldName());
        op->addItems(qbeOperatorTexts());
        // Text starts on "begins with"; the other types stay on the combo's first entry, Equal.
        if (isTextType(f->dataType()))
            op->setCurrentIndex(int(QbeOperator::BeginsWith));
        auto* value = new QLineEdit;
        value->setObjectName(QStringLiteral("edtValor_") + f->fieldName());
        if (isTextType(f->dataType()) && f->size() > 0)
            limitToCharacters(*value, f->size());
        auto* label = new QLabel(f->displayLabel());
        label->setBuddy(value);
        grid->addWidget(label, r, 0);
        grid->addWidget(op, r, 1);
        grid->addWidget(value, r, 2);
        // The row only borrows its editors: the grid has made them children of `inner`, which the
        // scroll area owns.
        rows_.append(Row{f->fieldName(), op, value});
    }
    grid->setColumnStretch(2, 1);
    // The empty row after the last one takes the spare height, which keeps the fields together at
    // the top.
    grid->setRowStretch(int(rows_.size()) + 1, 1);

    auto* scroll = new QScrollArea;
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("btnAceptar"));
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancelar"));
    auto* clear = buttons->addButton(QStringLiteral("Limpiar"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("btnLimpiar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, &QbeForm::clearValues);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
    // Five rows give a height of 270; from 14 rows on (540) the cap of 520 holds and the rest is
    // scrolled to.
    resize(480, std::min(520, 120 + 30 * int(rows_.size())));
}

void QbeForm::accept()
{
    // If OnAccept throws, guarded gives back the false passed below and the dialog stays open.
    // With no handler set, accepting simply closes it.
    const bool taken = Application::guarded(
        [this] {
            if (OnAccept)
                OnAccept(criteria());
            return true;
        },
        false);
    if (taken)
        QDialog::accept();
}

QList<QbeCriterion> QbeForm::criteria() const
{
    QList<QbeCriterion> out;
    // The text is trimmed only to test for blanks and is handed over as typed. The combo index
    // converts straight to QbeOperator because its entries follow the enum's order.
    for (const Row& r : rows_)
        if (!r.value->text().trimmed().isEmpty())
            out.append(QbeCriterion{r.field, QbeOperator(r.op->currentIndex()), r.value->text()});
    return out;
}

void QbeForm::setCriteria(const QList<QbeCriterion>& criteria)
{
    // Clearing first keeps values of an earlier filter from mixing with this one. A criterion
    // whose column has no row is dropped, and of two for the same column the last one stays.
    clearValues();
    for (const QbeCriterion& c : criteria)
        for (const Row& r : std::as_const(rows_))
            if (r.field.compare(c.field, Qt::CaseInsensitive) == 0) {
                r.op->setCurrentIndex(int(c.op));
                r.value->setText(c.value);
            }
}

void QbeForm::clearValues()
{
    for (const Row& r : std::as_const(rows_))
        r.value->clear();
}

} // namespace zorvik
