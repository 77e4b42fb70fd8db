#pragma once
// Help-info (TZInfoAyuda): a press on a caption label tells which program of
// the suite maintains the value beside it and what to look up there, taken
// from the current record. We do not launch other programs; the user is told
// where to look, in words, without paths or key names.
#include "components/DataSet.h"
#include "controls/ozorvikcontrols_export.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class QLabel;

namespace zorvik {

class OZORVIKCONTROLS_EXPORT ZInfoAyuda : public QObject {
    Q_OBJECT
public:
    explicit ZInfoAyuda(QObject* parent = nullptr, const QString& name = QString());
    ~ZInfoAyuda() override;

    void setDataSet(DataSet* ds) { dataSet_ = ds; }
    DataSet* dataSet() const { return dataSet_; }

    // Label i gets path i; a label without a (non-empty) path gets no action.
    void AsignarEventosMouseDown(const QList<QLabel*>& labels, const QVariantList& paths);
    // The related program's key names and the record's fields holding their
    // values, ";"-separated, in the same order.
    void CrearLlavesInformacion(const QString& keys, const QString& fields, QLabel* label);

    // What the related program of `label` keeps, as the plural subject of
    // the sentence a press shows ("Los bancos").
    void AsignarContenido(QLabel* label, const QString& contenido);

    // The text a press on `label` shows; empty when the label has no action.
    QString informationFor(const QLabel* label) const;
    // The related program's path given to `label`; empty without one.
    QString pathFor(const QLabel* label) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QString path;
        QStringList keys, fields;
        QString contenido;
    };
    Entry& entryOf(QLabel* label);

    QPointer<DataSet> dataSet_;
    QHash<const QObject*, Entry> entries_;
};

} // namespace zorvik
