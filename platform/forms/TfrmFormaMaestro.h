#pragma once
// The base maintenance form: the frame a user works in on every screen of
// the suite. A company selector with the companies the signed-in user may
// use, the navigator, the records grid and the edit panel in the same place
// (one shown at a time), filter by example, audit and status panels, menu,
// print buttons and export of the grid. Screens derive from it, place their
// controls on the edit panel `ScBFrm` and the grid's columns, and bind
// `dtsFrm` to their record dataset. Sign-in, companies and the opening of
// a company are the session's (Sesion.h); the form shows them.
#include "components/RemoteServer.h"
#include "controls/XlsxWriter.h"
#include "forms/ozgnnormaforms_export.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QAbstractButton;
class QAction;
class QFrame;
class TSesion;

namespace zorvik {
class ClientDataSet;
class Connection;
class DataSource;
class DBEdit;
class ZDatasetLog;
class ZFiltrosGuardados;
class DataSet;
class ReadWaitDialog;
class ZNavegador;
class ZNotas;
class ZorvikDBGrid;
class ZSDBQbe;
} // namespace zorvik

class OZGNNORMAFORMS_EXPORT TfrmFormaMaestro : public QWidget {
    Q_OBJECT
public:
    // `servidor` makes the application server the session signs in to; the
    // host chooses it.
    TfrmFormaMaestro(const QString& name, zorvik::ServerFactory servidor, QWidget* parent = nullptr);
    ~TfrmFormaMaestro() override;

    // Creation step: the session signs in with the host's login data, the
    // company selector is filled with the user's companies and the records
    // of the preselected company open. A refused sign-in is shown and leaves
    // the screen empty of data.
    virtual void FormCreate(QObject* sender);
    // Has the session open the chosen company with the record dataset,
    // after asking what becomes of a record being typed. A refused post of
    // it, or "Cancelar", puts the selector back; false when the user kept
    // the record ("Cancelar"): nothing changed.
    virtual bool cmbEmpresaChange(QObject* sender);
    // Resizes the form to width a and height b.
    void CambiarTamano(int a, int b);
    void CambiarAltura(int h);

    // The current record as the delete question names it; a screen that
    // knows its records says which one. Empty: the question names none.
    virtual QString descripcionRegistro() const;
    // What the grid's exports are named after ("Parametros SIIF2"); the
    // dialog proposes it with the company and the day. Empty: the title.
    void setNombreExportacion(const QString& nombre) { nombreExportacion_ = nombre; }
    // A column the grid's spreadsheet holds besides the grid's own.
    void agregarColumnaExportacion(zorvik::SheetColumn columna) { columnasExportacion_.push_back(std::move(columna)); }

    // Shows the records grid or the edit panel.
    void mostrarGrilla(bool grilla);
    bool grillaVisible() const;

    // Members the screens use by name.
    TSesion* const Sesion;
    zorvik::DataSource* dtsFrm;
    zorvik::ZorvikDBGrid* DBGFrm;
    QScrollArea* ScBFrm;
    QWidget* ScBFrmContenido; // the edit panel's surface: controls go here
    zorvik::ZSDBQbe* DBQbe1;
    zorvik::Connection* DCOMCnction; // the session's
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
    zorvik::ZFiltrosGuardados* TBtnFiltrosGuardados; // beside the filter: the user's saved filters
    QToolButton* TBtnExportar;
    QToolButton* TBtnVista;
    zorvik::ZDatasetLog* ZDtstLgFrm;
    zorvik::DataSource* DtsGnEmpre;
    zorvik::ClientDataSet* CdsGnEmpre; // the session's: every company, for names
    zorvik::ClientDataSet* CdsGnUempr; // the session's: the companies the user may use
    zorvik::ClientDataSet* CdsTemporal;

    // F4 or Alt+Down on `edit` clicks `boton`, the lookup of the code it
    // holds (when the button is enabled and shown). The button's hint names
    // the keys.
    void registrarBusqueda(QWidget* edit, QAbstractButton* boton);

    // The keyboard commands, also in the menu "Registro" (MRegistro):
    // the navigator's, the filter by example and the lookup of a code.
    QMenu* MRegistro;
    QAction* actFiltro;
    QAction* actBuscar;

    // The record dataset of dtsFrm, when it is a client dataset.
    zorvik::ClientDataSet* registros() const;
    // Whether the record being typed has changes, typed text not yet in
    // its field included.
    bool registroConCambios() const;
    // The module is unloading and cannot wait: a record with changes is
    // posted when the user says "Sí", discarded on "No"; a refused post is
    // shown, and the record is lost.
    void terminarEdicionAlDescargar() noexcept;

protected:
    // Keys a control would keep for itself (Ctrl+Insert copies in an edit)
    // go to the form's commands while they are enabled.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A record with changes is saved, discarded or kept (the window stays)
    // as the user answers.
    void closeEvent(QCloseEvent* event) override;

signals:
    // Each report command of the frame (toolbar buttons and menu items).
    void reporteSolicitado(QObject* sender);

private:
    void construirMarco();
    void llenarEmpresas();
    void mostrarEmpresa(int empresa);
    void avisarCuandoSeMuestre(const QString& aviso);
    void actualizarEstado();
    void actualizarFiltro(bool recontar);
    void actualizarAuditoria();
    void exportarGrilla();
    void onEmpresaElegida(int index);
    void construirTeclado();
    void capturarTeclas(QWidget* root);
    void buscarCodigo();

    QLabel* lblEstado_;
    QLabel* lblRegistro_;
    QLabel* lblFecha_;
    QLabel* lblOperacion_;
    QLabel* lblFiltro_;
    zorvik::ReadWaitDialog* esperaLectura_ = nullptr; // a child
    QPointer<zorvik::DataSet> conEspera_;             // the dataset it watches
    int totalEmpresa_ = -1;                           // the company's records while a filter is applied; -1 without one
    bool llenandoEmpresas_ = false;
    QString nombreExportacion_;
    std::vector<zorvik::SheetColumn> columnasExportacion_;
    // Code edit -> its lookup button. Keys are only compared with the focus
    // widget, so an edit gone before the form leaves a harmless entry.
    QHash<const QWidget*, QPointer<QAbstractButton>> busquedas_;
};
