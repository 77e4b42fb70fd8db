#pragma once
// The module between a load and an unload: the four objects a load creates
// and the steps of load, unload and resize, whichever family of entry points
// the host used.
#include <QPointer>
#include <QString>
#include <memory>

class QApplication;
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

    // Runs the load steps; returns the screen's window handle.
    quint32 cargar(const ParametrosCarga& p);
    void descargar();
    void cambiarTamano(int a, int b);
    void cambiarAltura(int h);

    TDtmNmECoPr* DtmNmECoPr = nullptr;
    QPointer<TFrmNmECoPr> FrmNmECoPr;
    QPointer<TRptNmECoPr> RptNmECoPr;
    QPointer<TCaptura> Captura;

private:
    Modulo() = default;
    TFrmNmECoPr& pantalla() const;

    QPointer<TFrmNmECoPr> referenciaPantalla_; // kept after unload, as the host expects
    std::unique_ptr<QApplication> app_;        // only when the host had none
};

} // namespace CNmECoPR
