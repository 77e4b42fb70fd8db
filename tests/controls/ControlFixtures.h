/*
 * Records defines four fields, opens the dataset, posts the given rows one by one and returns to
 * the first, and only then attaches the data source. Controls bound through src therefore meet a
 * filled dataset, and tests move, edit or close that same dataset directly.
 */
#pragma once
// Small in-memory datasets for the control tests: a few records with a
// fixed-text code, a name, a 16-bit number and a calculated text.
#include "components/DataSet.h"
#include "components/DataSource.h"
#include "components/Field.h"
#include "components/MemDataSet.h"
#include "components/UserError.h"

#include <QVariantList>
#include <memory>

namespace zorvik::test {

struct Records {
    std::unique_ptr<MemDataSet> ds = std::make_unique<MemDataSet>(nullptr, QStringLiteral("CdsPrueba"));
    // Declared after ds, so it is destroyed first and never outlives the dataset it points to.
    std::unique_ptr<DataSource> src = std::make_unique<DataSource>(nullptr, QStringLiteral("DtsPrueba"));
    // Counts runs of the OnCalcFields handler. Filling the rows may add to it, so a test that
    // measures sets it to zero first.
    int calculations = 0;

    // rows: {COD, NOMBRE, NUM}
    explicit Records(const QList<QVariantList>& rows = {{QStringLiteral("AHR"), QStringLiteral("Uno"), 1},
                                                        {QStringLiteral("CRR"), QStringLiteral("Dos"), 2},
                                                        {QStringLiteral("AHR"), QStringLiteral("Tres"), 3}})
    {
        ds->addField(QStringLiteral("COD"), FieldType::FixedText, 3)->setDisplayLabel(QStringLiteral("Código"));
        ds->addField(QStringLiteral("NOMBRE"), FieldType::Text, 20)->setDisplayLabel(QStringLiteral("Nombre"));
        ds->addField(QStringLiteral("NUM"), FieldType::SmallInt)->setDisplayLabel(QStringLiteral("Número"));
        ds->addField(QStringLiteral("ETIQUETA"), FieldType::Text, 30, FieldKind::Calculated)
            ->setDisplayLabel(QStringLiteral("Etiqueta"));
        // Joins code and name with a slash: COD "AHR" and NOMBRE "Uno" give "AHR/Uno".
        ds->OnCalcFields = [this](DataSet& d) {
            ++calculations;
            d.fieldByName(QStringLiteral("ETIQUETA"))
                .setValue(d.fieldByName(QStringLiteral("COD")).displayText() + QLatin1Char('/') +
                          d.fieldByName(QStringLiteral("NOMBRE")).displayText());
        };
        ds->open();
        for (const QVariantList& r : rows)
            add(r);
        // Appending leaves the cursor on the last row added.
        ds->first();
        src->setDataSet(ds.get());
    }

    // The OnCalcFields handler holds this object's address, so the object must stay where it was
    // built. Declaring the copy deleted also rules out an implicit move.
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    void add(const QVariantList& r)
    {
        ds->append();
        // value() yields an invalid QVariant when a row has fewer than three entries, where
        // indexing would be out of range.
        ds->fieldByName(QStringLiteral("COD")).setValue(r.value(0));
        ds->fieldByName(QStringLiteral("NOMBRE")).setValue(r.value(1));
        ds->fieldByName(QStringLiteral("NUM")).setValue(r.value(2));
        ds->post();
    }
    Field& field(const char* name) const { return ds->fieldByName(QString::fromLatin1(name)); }
};

} // namespace zorvik::test
