/*
 * Shows an import plan row by row and lets the user choose which changed records are written. The
 * model spreads each plan row over one line per issue and works on the dialog's own plan, so a
 * ticked box changes the very plan that importar() hands to the write function. Both the check
 * boxes and the combo box for all rows end in dataChanged, which makes updateCounts() renew the
 * summary and the import button. The dialog closes as accepted only after the write function has
 * returned.
 */
#include "screen/ImportPreviewDialog.h"

#include "components/Application.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using nmecopr::ImportPlan;
using nmecopr::RowState;

// One line per refusal or warning, one for a row without any; the action
// of a row that changes a record is a check box ("actualizar").
class ImportPreviewModel : public QAbstractTableModel {
public:
    // The order is that of the headings below and of the widths the dialog sets; Columns is their
    // number.
    enum Column { Fila, Estado, Columna, Mensaje, Accion, Columns };

    // The plan is held by reference and must outlive the model. The lines are worked out once,
    // here, so the plan's rows and their issues must not be added to or removed afterwards.
    ImportPreviewModel(ImportPlan& plan, QObject* parent)
        : QAbstractTableModel(parent),
          plan_(plan)
    {
        for (int r = 0; r < plan_.rows.size(); ++r) {
            const int issues = int(plan_.rows[r].issues.size());
            // At least one line is made for every row: a row without issues followed by one with
            // two gives {0, -1}, {1, 0}, {1, 1}.
            for (int i = 0; i < std::max(issues, 1); ++i)
                lines_.append({r, i < issues ? i : -1});
        }
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(lines_.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Columns; }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const QStringList heads{QStringLiteral("Fila"), QStringLiteral("Estado"), QStringLiteral("Columna"),
                                       QStringLiteral("Mensaje"), QStringLiteral("Acción")};
        return heads.value(section);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const Line& line = lines_.at(index.row());
        const nmecopr::ImportRow& row = plan_.rows.at(line.row);
        const nmecopr::Issue* issue = line.issue >= 0 ? &row.issues.at(line.issue) : nullptr;
        // The choice belongs to the whole row, so only its first line offers it: issue -1 when
        // there are none, otherwise issue 0.
        const bool choosable = row.state == RowState::Changes && line.issue <= 0;
        if (role == Qt::CheckStateRole && index.column() == Accion && choosable)
            return row.update ? Qt::Checked : Qt::Unchecked;
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        switch (index.column()) {
        case Fila:
            return row.number;
        case Estado:
            // A warning is marked beside the state, except on a refused row, which shows its state
            // alone.
            return issue && issue->warning && row.state != RowState::Refused
                       ? nmecopr::stateText(row.state) + QStringLiteral(" (aviso)")
                       : nmecopr::stateText(row.state);
        case Columna:
            return issue ? issue->column : QString();
        case Mensaje:
            return issue ? issue->message : QString();
        case Accion:
            return choosable ? (row.update ? QStringLiteral("actualizar") : QStringLiteral("omitir")) : QVariant();
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        const Line& line = lines_.at(index.row());
        // This is the same condition as choosable in data(); the two must agree, or a box would be
        // drawn that cannot be ticked, or the other way round.
        if (index.column() == Accion && plan_.rows.at(line.row).state == RowState::Changes && line.issue <= 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole || index.column() != Accion || !(flags(index) & Qt::ItemIsUserCheckable))
            return false;
        // The choice is written into the shared plan before the signal goes out, because the
        // dialog counts the plan again on receiving it.
        plan_.rows[lines_.at(index.row()).row].update = value.toInt() == Qt::Checked;
        emit dataChanged(index, index);
        return true;
    }

    // Called once the plan has been changed for every row, so that the views read the action
    // column again.
    void choseForAll() { emit dataChanged(index(0, Accion), index(rowCount({}) - 1, Accion)); }

private:
    struct Line {
        int row;
        int issue; // -1: the row has none
    };
    ImportPlan& plan_;
    QList<Line> lines_;
};

// The model's constructor already reads plan_, so plan_ must stay declared before model_ in the
// class: members are built in the order of their declaration.
ImportPreviewDialog::ImportPreviewDialog(ImportPlan plan, QString fileName, std::function<int(const ImportPlan&)> write,
                                         QWidget* parent)
    : QDialog(parent),
      plan_(std::move(plan)),
      write_(std::move(write)),
      model_(new ImportPreviewModel(plan_, this)),
      summary_(new QLabel(this)),
      changes_(new QComboBox(this)),
      table_(new QTableView(this)),
      importar_(new QPushButton(this))
{
    setObjectName(QStringLiteral("DlgImportar"));
    setWindowTitle(QStringLiteral("Importar parámetros - %1").arg(fileName));
    summary_->setObjectName(QStringLiteral("LblResumen"));
    changes_->setObjectName(QStringLiteral("CmbCambios"));
    changes_->addItems({QStringLiteral("omitir"), QStringLiteral("actualizar")});
    table_->setObjectName(QStringLiteral("TblImportar"));
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    QHeaderView* heads = table_->horizontalHeader();
    heads->setSectionResizeMode(QHeaderView::Interactive);
    heads->resizeSection(ImportPreviewModel::Fila, 50);
    heads->resizeSection(ImportPreviewModel::Estado, 150);
    heads->resizeSection(ImportPreviewModel::Columna, 140);
    heads->resizeSection(ImportPreviewModel::Mensaje, 560);
    heads->setStretchLastSection(true);
    importar_->setObjectName(QStringLiteral("BtnImportar"));
    importar_->setDefault(true);
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("BtnCerrar"));

    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Registros que cambian:"), this));
    choice->addWidget(changes_);
    choice->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(importar_);
    buttons->addWidget(cerrar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addLayout(choice);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(1080, 560);

    // Connected after the items were added, so filling the combo box does not set off a choice.
    // Index 1 is "actualizar"; a change here replaces what was ticked row by row.
    connect(changes_, &QComboBox::currentIndexChanged, this, [this](int i) {
        plan_.updateAll(i == 1);
        model_->choseForAll();
        updateCounts();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { updateCounts(); });
    // An exception must not leave a Qt slot, so the import runs inside guarded().
    connect(importar_, &QPushButton::clicked, this, [this] { zorvik::Application::guarded([this] { importar(); }); });
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    updateCounts();
}

ImportPreviewDialog::~ImportPreviewDialog() = default;

void ImportPreviewDialog::updateCounts()
{
    const int changed = plan_.count(RowState::Changes);
    summary_->setText(QStringLiteral("%1 filas: %2 nuevas, %3 cambian un registro, %4 sin cambios, %5 rechazadas.")
                          .arg(plan_.rows.size())
                          .arg(plan_.count(RowState::New))
                          .arg(changed)
                          .arg(plan_.count(RowState::Unchanged))
                          .arg(plan_.count(RowState::Refused)));
    // The choice for all rows has a meaning only when some row changes a stored record.
    changes_->setEnabled(changed > 0);
    // The button counts what the plan would write as the choices stand, and is disabled when that
    // is nothing.
    const qsizetype n = plan_.changes().size();
    importar_->setText(QStringLiteral("Importar %1 registros").arg(n));
    importar_->setEnabled(n > 0);
}

void ImportPreviewDialog::importar()
{
    // A refusal passes to the message handler and the preview stays open.
    written_ = write_(plan_);
    // Reached only when the write function returned; if it threw, written_ keeps its former value
    // and the dialog is not closed.
    accept();
}
