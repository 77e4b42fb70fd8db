#pragma once
// The preview of an import before anything is written: each row of the
// file with its state and, for a refused row, each refusal with its column
// and message; for a row that changes a stored record the user chooses
// "actualizar" or "omitir" ("omitir" until chosen). "Importar N
// registros" writes them all in one transaction; a refusal by the database
// is shown and the preview stays open, the table as it was.
#include "data/NmECoPrImport.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

class ImportPreviewModel;

class ImportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `write` writes the plan's changes and returns how many; it throws
    // UserError when the server refuses them.
    ImportPreviewDialog(nmecopr::ImportPlan plan, QString fileName,
                        std::function<int(const nmecopr::ImportPlan&)> write, QWidget* parent);
    ~ImportPreviewDialog() override;

    const nmecopr::ImportPlan& plan() const { return plan_; }
    int written() const { return written_; }

private:
    void updateCounts();
    void importar();

    nmecopr::ImportPlan plan_;
    std::function<int(const nmecopr::ImportPlan&)> write_;
    ImportPreviewModel* model_;
    QLabel* summary_;
    QComboBox* changes_;
    QTableView* table_;
    QPushButton* importar_;
    int written_ = 0;
};
