#pragma once
// The history window's rows as the printout reads them: each field of
// TRptHistorial::campos() is the text of the window's column in that place.
#include "reports/core/ReportDataSource.h"

class HistorialNmECoPr;

class HistorialFuente : public zreport::ReportDataSource {
public:
    explicit HistorialFuente(const HistorialNmECoPr& cambios);

    int rowCount() const override;
    int currentRow() const override;
    bool hasField(const QString& field) const override;
    QStringList fieldNames() const override;
    QVariant value(int row, const QString& field) const override;
    QString text(int row, const QString& field) const override;

private:
    const HistorialNmECoPr& cambios_;
};
