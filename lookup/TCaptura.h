#pragma once
// The lookup dialog: the one modal list from which the user picks a row of
// a query. Created at load and reused for every lookup; its list, search
// boxes and commands are filled in by the lookup routines.
#include <QDialog>
#include <QStringList>

namespace zorvik {
class DataSet;
}

class TCaptura : public QDialog {
    Q_OBJECT
public:
    explicit TCaptura(QWidget* parent = nullptr);
    ~TCaptura() override;

    bool FBoAbrir = true;
    QStringList FValores;
    QStringList FVariables;
    QStringList FDestino;
    zorvik::DataSet* FDataSet = nullptr;
};
