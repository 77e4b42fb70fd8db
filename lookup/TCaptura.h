#pragma once
// The lookup dialog: the one modal list from which the user picks a row of
// a query. Created at load and reused for every lookup (see DLLUFORM.h);
// Accept copies the chosen row's columns, as text, into named fields of the
// record being edited.
#include <QDialog>
#include <QPointer>
#include <QStringList>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class PanelSistemas;

namespace zorvik {
class ClientDataSet;
class DataSet;
class DataSource;
class Field;
class ZNavegador;
class ZorvikDBGrid;
class ZSDBQbe;
class ZsCmbCodigo;
} // namespace zorvik

class TCaptura : public QDialog {
    Q_OBJECT
public:
    explicit TCaptura(QWidget* parent = nullptr);
    ~TCaptura() override;

    // true: showing runs the statement and lists every row; false: it opens
    // the query by example first.
    bool FBoAbrir = true;
    QStringList FValores;               // the accepted row, one value per FVariables line
    QStringList FVariables;             // source columns; normalised as they are processed
    QStringList FDestino;               // destination fields, line for line
    QPointer<zorvik::DataSet> FDataSet; // receives the values; none: only FValores

    // Event handlers (bound in the constructor; public so that the lookup
    // routines and tests can drive the dialog as the framework would).
    void FormShow();
    void CdsTmpAfterOpen();
    void Datos1DataChange();
    void CmbCamposClick();
    void edtBusquedaKeyPress();
    void edtBusquedaChange();
    void SpeedButton1Click();
    void DBGrid1DblClick();
    // May throw what a destination field refuses.
    void BitBtnAceptarClick();

    QLabel* Label3;
    zorvik::ZsCmbCodigo* CmbCampos;
    QLabel* Label4;
    QLineEdit* edtBusqueda;
    QLabel* Label5;
    QLineEdit* edtValor;
    QToolButton* SpeedButton1;
    zorvik::ZorvikDBGrid* DBGrid1;
    QFrame* Panel2;
    QPushButton* BitBtnAceptar;
    QPushButton* BitBtn2;
    zorvik::ZSDBQbe* ZSDBQbe1;
    QPushButton* BitBtn3;
    PanelSistemas* sistemas;
    QLabel* LblVersion;
    QLabel* LblRegistros; // how many rows the list holds and how many match
    zorvik::ZNavegador* ZNavegador1;
    zorvik::DataSource* Datos1;
    zorvik::ClientDataSet* CdsTmp;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeLine(int i, const zorvik::Field& source);
    void ajustarColumnas();
    void actualizarConteo();
    // The list's rows, once they are all read.
    void tomarTotal();
    // Keys typed on the grid search; Up/Down typed in the search move the grid.
    bool teclaDeBusqueda(QObject* watched, QKeyEvent* key);

    int total_ = -1;          // rows of the whole list; -1 while not read
    bool consulta_ = false;   // the rows held are those of a query by example
    int coincidenValor_ = -1; // rows matching the search; -1 without a search
};
