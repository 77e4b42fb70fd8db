#pragma once
// The changes of the parameter records as the history keeps them, one row
// a changed field, newest first: read through the server's command-text
// provider on its reader (whose company views or row security keep other
// companies' history out), and shown with the field's caption and the
// names of the codes beside their values, named as they are shown, a page
// at a time.
#include "components/DataPacket.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

class TDtmNmECoPr;

// What the history is read for: one record by its identity (which it keeps
// across changes of its key) or the company's changes, narrowed by day,
// user, field and a text of the record's key.
struct FiltroHistorial {
    std::optional<qint64> identidad;
    QDate desde, hasta; // either may be null: no bound
    QString usuario;    // the user's code as recorded; empty: every user
    QString campo;      // a column of the record; empty: every field
    QString llave;      // a text within the record's key; empty: every record
};

class HistorialNmECoPr : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { Fecha, Usuario, Operacion, Registro, Campo, Antes, Despues, Columnas };

    explicit HistorialNmECoPr(TDtmNmECoPr& dataModule, QObject* parent = nullptr);

    // Reads the changes of the current company that `filtro` asks for
    // through the data module's server.
    void leer(const FiltroHistorial& filtro);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell as shown (the export and the printout use it too).
    QString texto(int row, Columna column) const;
    // The date of a row's change.
    QDateTime fecha(int row) const;
    static QString titulo(Columna column);
    // The caption the screen shows for a column of the record.
    QString tituloCampo(const QString& column) const;
    // The columns of the record whose changes the history lists, in the
    // screen's order.
    static const QStringList& camposDelRegistro();

private:
    QString value(int row, int column) const;
    // The record's values at a row's change, before or after it, as far as
    // the rows read tell: its key, the fields changed together, and for a
    // related code the accounting code of the record's nearest older change.
    QHash<QString, QString> valoresEn(int row, bool despues) const;
    QString conNombre(int row, bool despues) const;

    TDtmNmECoPr& dtm_;
    zorvik::DataPacket rows_;
    QList<int> order_;       // the packet's row of each row shown
    QHash<QString, int> at_; // column name to index in rows_
    // The rows shown of each record, newest first, made once needed.
    mutable QHash<qint64, QList<int>> porRegistro_;
    mutable QHash<QString, QHash<QString, QString>> nombres_; // names by the values that give them
};
