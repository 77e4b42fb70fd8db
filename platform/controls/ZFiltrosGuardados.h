#pragma once
// The saved filters button: the filter by example of a ZSDBQbe kept under a
// name, per signed-in user, company and form, by the application server
// ("DtsPGnFiltr" over GN_FILTR). Its menu lists the filters of the company
// (a click applies one) and saves, renames and deletes them. The criteria
// are stored as SavedFilterText.h describes and checked when loaded.
#include "controls/ozorvikcontrols_export.h"

#include <QPointer>
#include <QStringList>
#include <QToolButton>

#include <memory>

namespace zorvik {

class ClientDataSet;
class ZSDBQbe;

class OZORVIKCONTROLS_EXPORT ZFiltrosGuardados : public QToolButton {
    Q_OBJECT
public:
    explicit ZFiltrosGuardados(QWidget* parent = nullptr, const QString& name = QString());
    ~ZFiltrosGuardados() override;

    // The filter by example whose criteria are saved and applied; its
    // dataset's server keeps them.
    void setQbe(ZSDBQbe* qbe);
    QString Forma; // the form the filters belong to

    // The current company's filters, by name.
    QStringList nombres() const;
    // Saves the criteria applied now under `nombre`. Throws UserError.
    void guardar(const QString& nombre);
    // Applies the filter `nombre` (a damaged one is refused whole).
    void aplicar(const QString& nombre);
    void renombrar(const QString& nombre, const QString& nuevo);
    void borrar(const QString& nombre);

    // The saved filter the dataset shows now; empty for none.
    const QString& activo() const { return activo_; }
    // The dataset no longer shows the saved filter (other criteria applied).
    void olvidarActivo();
    // The dataset shows all the company's records again: no saved filter,
    // and the last criteria are no longer there to save.
    void sinFiltro();

signals:
    void activoCambiado(const QString& nombre);

private:
    std::unique_ptr<ClientDataSet> abrir(const QString& nombre) const;
    void llenarMenu();
    void setActivo(const QString& nombre);

    QPointer<ZSDBQbe> qbe_;
    QString activo_;
    bool aplicando_ = false;
    bool filtrado_ = false; // the dataset shows the qbe's criteria
};

} // namespace zorvik
