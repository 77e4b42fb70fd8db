#pragma once
// The notes button (TZNotas): a free note attached to the current record of
// a form, kept by the application server. The record is known by its form
// (Forma) and the value of its key field (Campo; several ";"-separated
// fields give a key of several values).
#include "components/Connection.h"
#include "components/DataSet.h"
#include "controls/ozorvikcontrols_export.h"

#include <QPointer>
#include <QToolButton>

namespace zorvik {

class OZORVIKCONTROLS_EXPORT ZNotas : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString TituloForma MEMBER TituloForma)
    Q_PROPERTY(QString Forma MEMBER Forma)
    Q_PROPERTY(QString Campo MEMBER Campo)

public:
    explicit ZNotas(QWidget* parent = nullptr, const QString& name = QString());
    ~ZNotas() override;

    QString TituloForma;
    QString Forma;
    QString Campo;

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* ds) { dataSet_ = ds; }
    // The connection to the notes: this one, else the dataset's server.
    Connection* connection() const;
    void setConnection(Connection* c) { connection_ = c; }

    // Key of the current record; throws UserError when there is none.
    QString currentKey() const;
    // The note of the current record (empty when it has none).
    QString readNote() const;
    // Stores `text` as the note of the current record; an empty text
    // removes it.
    void writeNote(const QString& text) const;

    // What a click does: the note in a small dialog, saved on Guardar.
    void showNotes();

private:
    QPointer<DataSet> dataSet_;
    QPointer<Connection> connection_;
};

} // namespace zorvik
