#pragma once
// The base maintenance form: the frame a user works in on every screen of
// the suite. A company selector with the companies the signed-in user may
// use, the navigator, the records grid and the edit panel in the same place
// (one shown at a time), filter by example, audit and status panels, menu,
// print buttons and export of the grid. Screens derive from it, place their
// controls on the edit panel `ScBFrm` and the grid's columns, and bind
// `dtsFrm` to their record dataset.
#include "ozgnnormaforms_export.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QAction;
class QFrame;

namespace zorvik {
class ClientDataSet;
class Connection;
class DataSource;
class DBEdit;
class ZDatasetLog;
class ZNavegador;
class ZNotas;
class ZorvikDBGrid;
class ZSDBQbe;
} // namespace zorvik

class OZGNNORMAFORMS_EXPORT TfrmFormaMaestro : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFormaMaestro(const QString& name, QWidget* parent = nullptr);
    ~TfrmFormaMaestro() override;

    // Creation step: signs in through the application server with the
    // host's login data, fills the company selector and opens the records
    // of the preselected company. A refused sign-in is shown and leaves the
    // screen empty of data.
    virtual void FormCreate(QObject* sender);
    // Makes the chosen company current (the application object's Tag) and
    // opens the record dataset for it.
    virtual void cmbEmpresaChange(QObject* sender);
    // Resizes the form to width a and height b.
    void CambiarTamano(int a, int b);
    void CambiarAltura(int h);

    // Shows the records grid or the edit panel.
    void mostrarGrilla(bool grilla);
    bool grillaVisible() const;

    // Members the screens use by name.
    zorvik::DataSource* dtsFrm;
    zorvik::ZorvikDBGrid* DBGFrm;
    QScrollArea* ScBFrm;
    QWidget* ScBFrmContenido; // the edit panel's surface: controls go here
    zorvik::ZSDBQbe* DBQbe1;
    zorvik::Connection* DCOMCnction;
    zorvik::ZNotas* NotasZorvik;
    zorvik::ZNavegador* ZNvgdrFrm;
    QToolButton* spbReporte;
    QToolButton* spbPreview;
    QMenuBar* MMnFrm;
    QMenu* Archivo1;
    QAction* Imprimir3;
    QAction* PrepararPgina1;
    QAction* Imprimir1;
    QComboBox* cmbEmpresa;
    QFrame* PnlFrmPrncpal;
    QFrame* Panel2;
    QStackedWidget* PnlGrdFrm;
    QFrame* pnlAuditor;
    zorvik::DBEdit* DBEUsuario;
    QFrame* PnlStatus;
    QFrame* GridPanel1;
    QFrame* PnlZorvik;
    QLabel* ImgZorvik;
    QFrame* PnlMenu;
    QFrame* PnlFiltQbe;
    QToolButton* TBtnFiltro;
    QToolButton* TBtnExportar;
    QToolButton* TBtnVista;
    zorvik::ZDatasetLog* ZDtstLgFrm;
    zorvik::DataSource* DtsGnEmpre;
    zorvik::ClientDataSet* CdsGnEmpre;  // every company, for names
    zorvik::ClientDataSet* CdsGnUempr;  // the companies the user may use
    zorvik::ClientDataSet* CdsTemporal;

    // The record dataset of dtsFrm, when it is a client dataset.
    zorvik::ClientDataSet* registros() const;

signals:
    // Each report command of the frame (toolbar buttons and menu items).
    void reporteSolicitado(QObject* sender);

private:
    void construirMarco();
    void iniciarSesion();
    void llenarEmpresas();
    void actualizarEstado();
    void actualizarAuditoria();
    void exportarGrilla();
    void onEmpresaElegida(int index);

    QLabel* lblEstado_;
    QLabel* lblRegistro_;
    QLabel* lblFecha_;
    QLabel* lblOperacion_;
    bool llenandoEmpresas_ = false;
};
