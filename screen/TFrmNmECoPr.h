#pragma once
// The maintenance screen "Parámetros por Campo Relacionado SIIF2": the base
// maintenance form with the edit panel of the parameter record, the grid's
// twenty columns, the edit-state rule and the print commands.
#include "data/NmECoPrScreenControls.h"
#include "forms/TfrmFormaMaestro.h"

namespace zreport {
class PreviewWindow;
}

class QAction;
class QLabel;
class TDtmNmECoPr;

namespace zorvik {
class DBEdit;
class DBLookupComboBox;
class DBRadioGroup;
class ZInfoAyuda;
class ZNotas;
class ZPField;
} // namespace zorvik

class TFrmNmECoPr : public TfrmFormaMaestro, public NmECoPrScreenControls {
    Q_OBJECT
public:
    // Builds the form over the data module's records and runs its creation
    // step, as the form's creation does. `servidor` makes the application
    // server the form's session signs in to (the host chooses it).
    TFrmNmECoPr(TDtmNmECoPr& dataModule, zorvik::ServerFactory servidor, QWidget* parent = nullptr);
    ~TFrmNmECoPr() override;

    void FormCreate(QObject* sender) override;
    // After the base form's company change (which has the data module
    // re-read the company header of the listing): ties four labels to the
    // suite's related programs.
    bool cmbEmpresaChange(QObject* sender) override;
    // Locks the four key fields' controls in browse and edit state and opens
    // them in every other state.
    void dtsFrmStateChange();
    // Writes the chosen header type at once while a record is edited.
    void DBRdgTipEcprChange();
    // The five print commands (TFrmNmECoPrReporte.cpp).
    void BtnReporteClick(QObject* sender);
    // The history of the current record or of the company, in its window
    // (TFrmNmECoPrHistorialAcciones.cpp).
    void mostrarHistorial(bool registro);
    // The record the delete question names: the data module says it.
    QString descripcionRegistro() const override;

    // Lookup buttons (TFrmNmECoPrLookups.cpp).
    void ZPFieldCodSeccClick(QObject* sender);
    void ZPFCodContClick(QObject* sender);
    void ZPFCodContAssignSQL(QObject* sender);
    void ZPFCamRelaClick(QObject* sender);
    void ZPFieldCodEntiClick(QObject* sender);
    void ZPFieldCodPilaClick(QObject* sender);
    // Runs the lookup of `button`; `relatedCodes`: it lists the related codes of the kind in force.
    void abrirBusqueda(zorvik::ZPField& button, bool relatedCodes = false);

    // NmECoPrScreenControls
    QString relatedFieldCaption() const override;
    void setRelatedFieldCaption(const QString& caption) override;
    void showRelatedFieldEdits() override;
    void setRelatedFieldLookup(const QString& titulo, const QStringList& titulos,
                               const QStringList& variables) override;
    void setBranchControlsLocked(bool locked) override;
    // The refused field's control (or grid cell) takes the focus (TFrmNmECoPrFoco.cpp).
    void showRefusedField(const QString& fieldName) override;

    TDtmNmECoPr& DtmNmECoPr;

    zorvik::DBRadioGroup* DBRdgTipEcpr;
    QLabel* LblCodSecc;
    zorvik::DBEdit* DBEdtCodSecc;
    zorvik::ZNotas* ZNotas1;
    zorvik::DBEdit* DBEDtfNmbSecc;
    zorvik::ZPField* ZPFieldCodSecc;
    QLabel* LblCodCont;
    zorvik::DBEdit* DBECodCont;
    zorvik::DBEdit* DBEDtfNmbContab;
    zorvik::ZPField* ZPFCodCont;
    QLabel* LblCamRela;
    zorvik::DBEdit* DBECamRela;
    zorvik::DBEdit* DBEDtfNmbCamRela;
    zorvik::ZPField* ZPFCamRela;
    QLabel* LblCodEnti;
    zorvik::DBEdit* DBEdtCodEnti;
    zorvik::DBEdit* DBEdit1;
    zorvik::DBEdit* DBEdit5;
    zorvik::ZPField* ZPFieldCodEnti;
    QLabel* Label1;
    zorvik::DBEdit* DBEdit6;
    QLabel* Label2;
    zorvik::DBLookupComboBox* DBLookupComboBox1;
    QLabel* Label3;
    zorvik::DBEdit* DBEdit8;
    QLabel* LblCarGord;
    zorvik::DBEdit* DBEdtCarGord;
    QLabel* Label4;
    zorvik::DBLookupComboBox* DBLookupComboBox2;
    QLabel* Label5;
    zorvik::DBEdit* DBEdit11;
    QLabel* Label7;
    zorvik::DBEdit* DBEdit12;
    QLabel* Label6;
    zorvik::DBLookupComboBox* DBLookupComboBox3;
    QLabel* LblCodPila;
    zorvik::DBEdit* DBEdtCodPila;
    zorvik::DBEdit* DBEdit7;
    zorvik::ZPField* ZPFieldCodPila;
    zorvik::ZInfoAyuda* ZInfoAyuda;
    QAction* actHistorial = nullptr;
    QAction* actHistorialEmpresa = nullptr;

private:
    void construirPanel();
    void construirGrilla();
    // Menu Archivo: "Plantilla de importación..." and "Importar...".
    void construirImportacion();
    void guardarPlantilla();
    void importarArchivo();
    void construirHistorial();
    void setKeyControlsLocked(bool locked);
    // An insert starts where the user fills first (TFrmNmECoPrFoco.cpp).
    void enfocarAlInsertar();
    // The focus leaves the header type before it is disabled, for the next
    // box the user can type into: it never vanishes with it.
    void dejarElTipoDeEncabezado();

    // Until the records first open the controls keep their design look.
    bool registrosAbiertos_ = false;
    // Binds the lookup buttons to their handlers (TFrmNmECoPrLookups.cpp).
    void conectarBusquedas();
    // The listing prepared afresh in its preview, whose edit command opens
    // the designer on it (TFrmNmECoPrReporte.cpp).
    void mostrarListado();
    void abrirDisenador(zreport::PreviewWindow& preview);
};
