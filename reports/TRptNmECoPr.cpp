/*
 * Turns the master report into a listing that prints one tall block per parameter record. The base
 * constructor has already built the bands, so the constructor here registers the record dataset,
 * shifts header and summary objects and fills the detail band with captions and field expressions.
 * Two callbacks run at print time: one suppresses the column header, the other writes two captions
 * that depend on the current record. The data module supplies both the records and the caption for
 * an accounting code.
 */
#include "reports/TRptNmECoPr.h"

#include "components/Application.h"
#include "data/DNmECoPr.h"
#include "reports/core/BandContext.h"
#include "reports/core/Report.h"

#include <optional>

using zreport::FontSpec;

namespace {

// Serves both as the name the dataset is registered under and as the prefix in the field
// expressions, so the two cannot drift apart.
const QString kRegistros = QStringLiteral("QryNmECoPr");

} // namespace

TRptNmECoPr::TRptNmECoPr(TDtmNmECoPr& dataModule, QWidget* parent)
    : TRptReporteMaestro(parent),
      dtm_(&dataModule),
      registros_(dataModule.QryNmECoPr, kRegistros)
{
    setObjectName(QStringLiteral("RptNmECoPr"));
    setWindowTitle(QStringLiteral("RptNmECoPr"));
    QCKReporte->definition().name = QStringLiteral("RptNmECoPr");
    // The report is given the address of registros_, which must therefore stay a member and not
    // become a local.
    QCKReporte->definition().addDataSet(kRegistros, &registros_);
    cambiarEncabezadoYResumen();
    definirDetalle();
    zorvik::Application::instance().addForm(this);
}

TRptNmECoPr::~TRptNmECoPr()
{
    // Undoes the addForm of the constructor, so that the application does not keep a pointer to a
    // destroyed form.
    zorvik::Application::instance().removeForm(this);
}

void TRptNmECoPr::cambiarEncabezadoYResumen()
{
    zreport::ReportDefinition& d = QCKReporte->definition();
    // Moves an object the base defined and returns it for further changes. Without a top the
    // vertical position stays as it was. The name must exist in the definition, because the result
    // is used at once.
    const auto move = [&d](const char* name, double left, std::optional<double> top = {}) {
        zreport::ReportObject* o = d.object(QLatin1String(name));
        o->rectMm.moveLeft(left);
        if (top)
            o->rectMm.moveTop(*top);
        return o;
    };
    // The company name reaches to the page number and takes the lines it
    // needs; what it grows into moves below it.
    for (const char* below : {"QRSysTitulo", "QRLblDescripcion", "QRLblNit", "QRDBTextNitEmpr"})
        d.object(QLatin1String(below))->shift = zreport::Shift::WhenOverlapped;
    move("QRSysTitulo", 26.5);
    move("QRLblDescripcion", 26.5);
    move("QRLblNit", 145.5, 9.3);
    move("QRDBTextNitEmpr", 153.2, 9.3)->rectMm.setWidth(21.7); // up to "Hora:"
    zreport::ReportObject* nombre = move("QRDBTextNomEmpr", 26.5);
    // 26.5 + 147.4 ends at 173.9 mm, 1 mm short of the page label at 174.9.
    nombre->rectMm.setSize(QSizeF(147.4, 4.2));
    nombre->font = FontSpec{}.withFamily(QStringLiteral("Arial")).withSize(10).withBold();
    nombre->growToTallest = true;
    d.band(QStringLiteral("PageHeaderBand1"))->stretch = true;
    d.object(QStringLiteral("QRDBImage1"))->rectMm.setWidth(23.8);
    move("QRLblRegistros", 134.9);
    move("QRExprCuenta", 187.3)->rectMm.setWidth(12.0); // six digits, a little into the right margin
    d.band(QStringLiteral("ColumnHeaderBand1"))->beforePrint = [this](zreport::BandContext& c) {
        ColumnHeaderBand1BeforePrint(c);
    };
}

void TRptNmECoPr::definirDetalle()
{
    zreport::Band& detail = *QCKReporte->definition().band(QStringLiteral("DetailBand1"));
    // The lowest row starts at 56.4 and is 3.6 high, so it ends at 60.0 and leaves 2.4 mm before
    // the next record.
    detail.heightMm = 62.4;
    detail.dataSet = kRegistros;
    detail.beforePrint = [this](zreport::BandContext& c) { DetailBand1BeforePrint(c); };
    const FontSpec arial8 = FontSpec{}.withFamily(QStringLiteral("Arial")).withSize(8);
    // Only the three audit objects inherited from the base are in the band at this point; the line
    // and the items are added further down with their own settings.
    for (zreport::ReportObject& audit : detail.objects)
        audit.font = arial8;
    detail.objects.push_back(zreport::horizontalLine(QStringLiteral("QRShape3"), 0, 0.3,
                                                     QCKReporte->definition().page.printableRectMm().width(), 1.5));
    struct Item {
        double top, left, width;
        const char* name;
        const char* content; // label caption, or "=FIELD"
        bool bold;
        bool right;
    };
    // Every box holds the widest value of its column: codes and numbers on
    // one line (15 digits of tax number or PILA operator, 30 characters of
    // account, a right-aligned code widened to its left), names reaching to
    // the next column or the right margin.
    static constexpr Item kItems[] = {
        {2.1, 2.1, 24.6, "QRLabel1", "Tipo Encabezado", true, false},
        {2.1, 48.7, 14.0, "QRLabel2", "Seccional", true, false},
        {6.3, 2.1, 17.5, "QRLblTipEcpr", "", false, false},
        {6.3, 39.2, 19.0, "QRDBText1", "=COD_SECC", false, true},
        {6.3, 59.8, 136.1, "QRDBText2", "=DtfNmbSecc", false, false},
        {11.6, 2.1, 22.2, "QRLabel3", "Contabilización", true, false},
        {11.6, 82.3, 30.0, "QRLCamRela", "", true, false},
        {15.9, -2.9, 15.1, "QRDBText3", "=COD_CONT", false, true},
        {15.9, 13.5, 62.8, "QRDBText4", "=DtfNmbContab", false, false},
        {15.9, 77.3, 15.3, "QRDBText5", "=COD_CCOS", false, true},
        {15.9, 93.7, 102.2, "QRDBText6", "=DtfNmbCamRela", false, false},
        {21.2, 2.1, 10.8, "QRLabel4", "Entidad", true, false},
        {25.4, -2.9, 13.2, "QRDBText7", "=COD_ENTI", false, true},
        {25.4, 14.6, 25.0, "QRDBText8", "=NIT_ENTI", false, false},
        {25.4, 40.6, 155.3, "QRDBText9", "=DtfNmbEnti", false, false},
        {31.0, 2.1, 17.2, "QRLabel5", "Nro. Cuenta", true, false},
        {31.0, 69.8, 17.7, "QRLabel6", "Tipo Cuenta", true, false},
        {31.0, 108.0, 50.0, "QRLabel7", "Posición del Catálogo Institucional", true, false},
        {35.2, 2.1, 66.7, "QRDBText10", "=COD_CUEN", false, false},
        {35.2, 69.8, 37.2, "QRDBText11", "=DtfTipCuen", false, false},
        {35.2, 108.0, 87.9, "QRDBText12", "=POS_CINS", false, false},
        {41.5, 2.1, 25.4, "QRLabel8", "Cargo Ordenador", true, false},
        {41.5, 72.0, 21.7, "QRLabel9", "Medio de Pago", true, false},
        {41.5, 108.0, 32.5, "QRLabel10", "Nombre del Expedidor", true, false},
        {45.8, 2.1, 68.9, "QRDBText13", "=CAR_GORD", false, false},
        {45.8, 72.0, 35.0, "QRDBText14", "=DtfMedPago", false, false},
        {45.8, 108.0, 87.9, "QRDBText15", "=NOM_EXDR", false, false},
        {52.1, 2.1, 22.0, "QRLabel11", "Tipo Expedidor", true, false},
        {52.1, 88.4, 21.4, "QRLabel12", "Operador PILA", true, false},
        {56.4, 2.1, 68.5, "QRDBText16", "=DtfNmbTxdr", false, false},
        {56.4, 71.6, 25.0, "QRDBText17", "=COD_PILA", false, true},
        {56.4, 97.9, 98.0, "QRDBText18", "=DtfNmbPila", false, false},
    };
    // Right-aligned codes end just before their name: COD_SECC ends at 39.2 + 19.0 = 58.2 and its
    // name starts at 59.8. A negative left, as for COD_CONT, reaches into the left margin: -2.9 +
    // 15.1 ends at 12.2, before the name at 13.5.
    for (const Item& i : kItems) {
        const QString content = QString::fromUtf8(i.content);
        // A leading '=' marks a field: "=COD_SECC" becomes [QryNmECoPr."COD_SECC"]. Other content
        // is used as it stands, including the two empty captions that are filled at print time.
        const QString text = content.startsWith(QLatin1Char('='))
                                 ? QStringLiteral("[%1.\"%2\"]").arg(kRegistros, content.mid(1))
                                 : content;
        zreport::ReportObject o =
            zreport::textObject(QLatin1String(i.name), QRectF(i.left, i.top, i.width, 3.6), text,
                                arial8.withBold(i.bold), (i.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        // A value that needs more lines than its row takes them and moves
        // the rows below it down: nothing is cut, nothing overlaps.
        o.growToTallest = true;
        o.shift = zreport::Shift::Always;
        detail.objects.push_back(std::move(o));
    }
    // Without this the band would keep its 62.4 mm, and rows pushed down by a long value would
    // have no room.
    detail.stretch = true;
}

void TRptNmECoPr::ColumnHeaderBand1BeforePrint(zreport::BandContext& context) const
{
    context.setPrint(false);
}

void TRptNmECoPr::DetailBand1BeforePrint(zreport::BandContext& context) const
{
    // The first letter alone decides. A value that starts with neither letter sets no caption
    // here.
    const QString tipo = context.fieldText(kRegistros, QStringLiteral("TIP_ECPR"));
    if (tipo.startsWith(QLatin1Char('E')))
        context.setObjectText(QStringLiteral("QRLblTipEcpr"), QStringLiteral("Empresa"));
    else if (tipo.startsWith(QLatin1Char('S')))
        context.setObjectText(QStringLiteral("QRLblTipEcpr"), QStringLiteral("Seccional"));
    // Each band is captioned with its own accounting code's kind.
    context.setObjectText(QStringLiteral("QRLCamRela"), QString());
    // The clearing above has to come first: this step may be skipped, and then no other record's
    // caption may remain.
    if (dtm_)
        context.setObjectText(QStringLiteral("QRLCamRela"),
                              dtm_->relatedReportCaptionOf(context.fieldValue(kRegistros, QStringLiteral("COD_CONT"))));
}
