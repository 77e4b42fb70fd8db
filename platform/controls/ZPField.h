#pragma once
// The lookup button (TZPField): a flat glyph button that carries what a
// lookup needs (statement, source columns, destination fields, titles) and
// receives what the user chose. The dialog itself belongs to the module:
// the button's OnClick runs it.
#include "components/Connection.h"
#include "components/DataSet.h"
#include "controls/ozorvikcontrols_export.h"

#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <functional>

namespace zorvik {

class OZORVIKCONTROLS_EXPORT ZPField : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString Titulo MEMBER Titulo)
    Q_PROPERTY(QString LookUpField MEMBER LookUpField)
    Q_PROPERTY(QString ValorLookUp MEMBER ValorLookUp)
    Q_PROPERTY(int Tag MEMBER Tag)

public:
    using Event = std::function<void(QObject* sender)>;

    explicit ZPField(QWidget* parent = nullptr, const QString& name = QString());
    ~ZPField() override;

    QStringList Variables; // source columns, one per line
    QStringList Destino;   // destination fields, line for line
    QStringList Titulos;   // column titles; may be empty
    QStringList SQL;       // the lookup statement, line by line
    QString Titulo;        // caption of the dialog
    QString DataBaseName;  // kept for the form settings
    QString LookUpField;   // a column whose value ValorLookUp receives
    QString ValorLookUp;
    QStringList ValoresRetorno; // the chosen row, one value per Variables line
    int Tag = 0;                // 0: list every row at once; other: query first

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* ds) { dataSet_ = ds; }

    // The application-server connection for the lookup statement: the one
    // set here, else the remote server of DataSet when it is a client dataset.
    Connection* connection() const;
    void setConnection(Connection* c) { connection_ = c; }

    // A click runs OnClick; a button without OnClick composes its statement
    // through AssignSQL.
    Event OnClick;
    Event AssignSQL;

private:
    void onClicked();

    QPointer<DataSet> dataSet_;
    QPointer<Connection> connection_;
};

} // namespace zorvik
