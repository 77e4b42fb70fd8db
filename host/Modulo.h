#pragma once
// The module between a load and an unload: the four objects a load creates
// and the steps of load, unload and resize, whichever family of entry points
// the host used.
//
// Lifetime. For a host without Qt the module makes the QApplication, and
// with it the application object, and tears both down itself: at unload, or
// when the library is closed (dlclose). A process that exits without either
// leaves them to the end of the process: by the time this object goes, Qt's
// own statics may be gone. In a host with a QApplication of its own, the
// module goes with it: when that application object is destroyed, before
// its GUI is, if the host has not unloaded the module by then.
#include <QPointer>
#include <QString>
#include <memory>

class QApplication;
namespace zorvik {
class QtSpanishTexts;
}
class TCaptura;
class TDtmNmECoPr;
class TFrmNmECoPr;
class TRptNmECoPr;

namespace CNmECoPR {

struct ParametrosCarga {
    quint32 ventanaHost = 0;
    QString protocolo, alias, servidor, usuario, clave, empresa, extra, versionFecha;
};

class Modulo {
public:
    static Modulo& instancia();
    ~Modulo();
    Modulo(const Modulo&) = delete;
    Modulo& operator=(const Modulo&) = delete;

    // Runs the load steps; returns the screen's window handle. A second load
    // while loaded is refused with a message: the host unloads first. A load
    // that fails frees what it had created, so a later load starts afresh.
    quint32 cargar(const ParametrosCarga& p);
    // Frees what the load made; does nothing when nothing is loaded. Errors
    // while the screen closes or the data module goes are shown, and the
    // remaining steps still run.
    void descargar() noexcept;
    void cambiarTamano(int a, int b);
    void cambiarAltura(int h);

    QPointer<TDtmNmECoPr> DtmNmECoPr;
    QPointer<TFrmNmECoPr> FrmNmECoPr;
    QPointer<TRptNmECoPr> RptNmECoPr;
    QPointer<TCaptura> Captura;

private:
    Modulo();
    TFrmNmECoPr& pantalla() const;
    void liberarObjetos() noexcept;

    QPointer<TFrmNmECoPr> referenciaPantalla_;         // kept after unload, as the host expects
    std::unique_ptr<QApplication> app_;                // only when the host had none
    bool aplicacionPropia_ = false;                    // the application object was made by this load
    std::unique_ptr<zorvik::QtSpanishTexts> textosQt_; // Qt's own texts in Spanish, while loaded
};

} // namespace CNmECoPR
