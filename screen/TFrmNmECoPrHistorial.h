#pragma once
// The window "Historial": the changes of one parameter record (found by its
// identity, so that its changes before a change of its key show too), or
// the company's changes narrowed by day, user, field and a text of the
// record's key, where a record deleted since is still found. Both export
// to a spreadsheet and print through the report engine.
#include <QDialog>
#include <memory>
#include <optional>

class HistorialFuente;
class HistorialNmECoPr;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDtmNmECoPr;
class TRptHistorial;

class TFrmNmECoPrHistorial : public QDialog {
    Q_OBJECT
public:
    // `identidad`: the record's (IDE_ECPR) whose changes are shown, with
    // `descripcion` naming it; none: the company's changes.
    TFrmNmECoPrHistorial(TDtmNmECoPr& dataModule, std::optional<qint64> identidad, const QString& descripcion,
                         QWidget* parent);
    ~TFrmNmECoPrHistorial() override;

    // Reads the changes again with the filters shown.
    void consultar();
    // Writes the rows shown to a spreadsheet the user names.
    void exportar();
    // Shows the rows' printout in the report preview.
    void imprimir();

    const HistorialNmECoPr& cambios() const { return *cambios_; }

private:
    void construirFiltros(class QVBoxLayout& layout);

    TDtmNmECoPr& dtm_;
    const std::optional<qint64> identidad_;
    HistorialNmECoPr* cambios_; // a child
    std::unique_ptr<HistorialFuente> fuente_;
    std::unique_ptr<TRptHistorial> reporte_;
    QDateEdit* DtpDesde = nullptr;
    QDateEdit* DtpHasta = nullptr;
    QLineEdit* EdtUsuario = nullptr;
    QComboBox* CmbCampo = nullptr;
    QLineEdit* EdtRegistro = nullptr;
    QTableView* GrdHistorial;
    QLabel* LblCambios;
};
