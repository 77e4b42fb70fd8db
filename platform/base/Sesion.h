#pragma once
// The signed-in session of a screen, without the screen: the connection to
// the application server, the sign-in with the host's login data (the
// globals of Ugnnorma), the companies the user may use and the opening of
// one of them. The base form shows it; a headless tool uses it directly.
#include "base/ozgnnormaop_export.h"
#include "components/RemoteServer.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

namespace zorvik {
class ClientDataSet;
class Connection;
} // namespace zorvik

class OZGNNORMAOP_EXPORT TSesion : public QObject {
    Q_OBJECT
public:
    struct Empresa {
        int codigo = 0;
        QString nombre;
    };
    // Runs after each company opened, before empresaAbierta is emitted. It
    // may refuse by throwing: the caller's company change ends there.
    using Evento = std::function<void(TSesion&)>;

    // `servidor` makes the application server for the login data; the
    // session neither knows nor chooses which one it is.
    explicit TSesion(zorvik::ServerFactory servidor, QObject* parent = nullptr);
    ~TSesion() override;

    // Signs in with the host's login data. The password serves this sign-in
    // only: once the server holds its connections, neither global keeps it,
    // whether the sign-in succeeded or not. Throws UserError with the
    // server's message.
    void iniciar();
    // Reads every company (for names) and those the signed-in user may use,
    // in the server's order.
    const QList<Empresa>& leerEmpresas();
    const QList<Empresa>& empresas() const { return empresas_; }
    // The company the host asked for when the user may use it, else the
    // first of the user's; none when the user has no company.
    std::optional<int> empresaInicial() const;
    // When the host asked for a company the user may not use: the notice
    // that says so, names the user's companies and the one that opens
    // instead. Empty when the request is met, none was made or the user has
    // no company.
    QString avisoEmpresaPedida() const;

    // Makes `empresa` current (the application object's Tag, gStCodiEmpr)
    // and opens `registros`, when given, on its rows; then AlAbrirEmpresa
    // runs and empresaAbierta is emitted. A record of `registros` being
    // typed belongs to the company it was started in: with `conCambios`
    // the user is asked first whether to save it (RegistroEnEdicion.h).
    // "Sí" posts it, and a refused post throws before anything of `empresa`
    // is set; "No" discards it; "Cancelar" keeps the record and the company
    // and returns false.
    bool abrirEmpresa(int empresa, zorvik::ClientDataSet* registros = nullptr, bool conCambios = true);
    // The current company.
    int empresa() const;

    Evento AlAbrirEmpresa;

    zorvik::Connection* const DCOMCnction;
    zorvik::ClientDataSet* const CdsGnEmpre; // every company, for names
    zorvik::ClientDataSet* const CdsGnUempr; // the companies the user may use

signals:
    // The company opened; the records, when given, are open on its rows.
    void empresaAbierta(int empresa);

private:
    QList<Empresa> empresas_;
};
