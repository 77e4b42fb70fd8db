/*
 * Turns the master report into a landscape listing of changes, with one column table driving the
 * layout. The constructor registers the data set, moves the page labels to the new right edge and
 * rebuilds the header and detail bands from that table. campos() takes its field names from the
 * same table, so captions, printed values and the fields expected of the source stay in step.
 */
#include "reports/TRptHistorial.h"

#include "reports/core/Report.h"

using zreport::FontSpec;

namespace {

// Ties three places together: the name the data set is registered under, the detail band's source
// and the prefix of each cell's expression.
const QString kCambios = QStringLiteral("Historial");

struct Columna {
    const char* field;
    const char* caption;
    double left, width;
};
// Landscape letter, 259.4 mm between the margins: the record and the
// values take the room, the others their longest text.
constexpr Columna kColumnas[] = {
    {"FECHA", "Fecha", 0.0, 30.0},        {"USUARIO", "Usuario", 31.0, 22.0}, {"OPERACION", "Operación", 54.0, 22.0},
    {"REGISTRO", "Registro", 77.0, 62.0}, {"CAMPO", "Campo", 140.0, 35.0},    {"ANTES", "Antes", 176.0, 41.0},
    {"DESPUES", "Después", 218.0, 41.4},
};

} // namespace

const QStringList& TRptHistorial::campos()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList fields = [] {
        QStringList names;
        for (const Columna& c : kColumnas)
            names << QLatin1String(c.field);
        return names;
    }();
    return fields;
}

TRptHistorial::TRptHistorial(const zreport::ReportDataSource& cambios, const QString& titulo, QWidget* parent)
    : TRptReporteMaestro(parent)
{
    setObjectName(QStringLiteral("RptHistorial"));
    zreport::ReportDefinition& d = QCKReporte->definition();
    d.name = QStringLiteral("RptHistorial");
    d.page.orientation = QPageLayout::Landscape;
    d.addDataSet(kCambios, &cambios);
    d.object(QStringLiteral("QRSysTitulo"))->text = titulo;
    d.object(QStringLiteral("QRLblDescripcion"))->text = QStringLiteral("Historial de cambios");
    // The page's date and number at the right edge of the wider page.
    const double right = d.page.printableRectMm().width();
    // Each object moves by the new width less 195.9: at 259.4 mm that is 63.5 mm to the right.
    // Names the master lacks are skipped.
    for (const char* name : {"QRLblPágina", "QRSysPágina", "QRLblFecha", "QRSysFecha", "QRLblHora", "QRSysHora"})
        if (zreport::ReportObject* o = d.object(QString::fromUtf8(name)))
            o->rectMm.moveLeft(o->rectMm.left() + right - 195.9);

    const FontSpec arial8 = FontSpec{}.withFamily(QStringLiteral("Arial")).withSize(8);
    zreport::Band& heads = *d.band(QStringLiteral("ColumnHeaderBand1"));
    // The objects inherited from the master go first, or they would print among the columns added
    // below.
    heads.objects.clear();
    heads.objects.push_back(zreport::horizontalLine(QStringLiteral("QRShape1"), 0, 0.3, right, 2.25));
    heads.objects.push_back(zreport::horizontalLine(QStringLiteral("QRShape2"), 0, 9.5, right, 2.25));
    zreport::Band& detail = *d.band(QStringLiteral("DetailBand1"));
    detail.objects.clear();
    detail.dataSet = kCambios;
    detail.heightMm = 4.6;
    detail.stretch = true;
    for (const Columna& c : kColumnas) {
        const QString field = QLatin1String(c.field);
        heads.objects.push_back(zreport::textObject(QStringLiteral("QRLbl") + field, QRectF(c.left, 3.7, c.width, 3.5),
                                                    QString::fromUtf8(c.caption), arial8.withBold()));
        // For FECHA the expression reads [Historial."FECHA"].
        zreport::ReportObject o =
            zreport::textObject(QStringLiteral("QRDBText") + field, QRectF(c.left, 0.5, c.width, 3.6),
                                QStringLiteral("[%1.\"%2\"]").arg(kCambios, field), arial8);
        // A long record or value takes the lines it needs.
        o.growToTallest = true;
        detail.objects.push_back(std::move(o));
    }
    if (zreport::ReportObject* count = d.object(QStringLiteral("QRLblRegistros")))
        count->text = QStringLiteral("Número de cambios:");
}
