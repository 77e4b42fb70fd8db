/*
 * Builds the common layout that listings start from: page header, column header, detail, summary
 * and page footer, with positions in millimetres. The constructor prepares the company query and
 * the report definition, so a derived listing finds the bands and objects ready and changes them
 * by name. Pages come from prepararPaginas, which first lets the derived class act through a
 * virtual hook. The detail band gets no dataset here; the listing has to name its own.
 */
#include "reports/TRptReporteMaestro.h"

#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "reports/core/Report.h"

using zreport::Band;
using zreport::BandKind;
using zreport::FontSpec;
using zreport::textObject;

namespace {

FontSpec reportFont(const char* family, double pt, bool bold = false)
{
    return FontSpec{}.withFamily(QLatin1String(family)).withSize(pt).withBold(bold);
}

// Fills the three settings that the bands have in common; the caller adds the objects before it
// moves the band into the definition.
Band band(const char* name, BandKind kind, double heightMm)
{
    Band b;
    b.name = QLatin1String(name);
    b.kind = kind;
    b.heightMm = heightMm;
    return b;
}

} // namespace

// empresa_ is declared after QryEmpresa in the class, so the dataset it wraps already exists when
// it is built. Changing the order of the members would break that.
TRptReporteMaestro::TRptReporteMaestro(QWidget* parent)
    : QWidget(parent),
      QCKReporte(new zreport::Report(this, QStringLiteral("QCKReporte"))),
      QryEmpresa(new zorvik::ClientDataSet(this, QStringLiteral("QryEmpresa"))),
      QryTemp(new zorvik::ClientDataSet(this, QStringLiteral("QryTemp"))),
      QRHTMLFilter1(zreport::HtmlExporter::Settings{QStringLiteral("Arial"), 12}),
      QRCSVFilter1(QLatin1Char(',')),
      empresa_(QryEmpresa, QStringLiteral("QryEmpresa"))
{
    setObjectName(QStringLiteral("RptReporteMaestro"));
    setWindowTitle(QStringLiteral("RptReporteMaestro"));

    // No connection is given to it and nothing opens it: the company
    // objects of the header print empty.
    QryEmpresa->setProviderName(QStringLiteral("DtsPEmpresa"));
    const QString statement =
        QStringLiteral(" SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR ");
    QryEmpresa->SQL = QStringList{statement};
    QryEmpresa->setCommandText(statement);
    // The name has to match the :CODEMPR marker in the statement.
    QryEmpresa->params().add(QStringLiteral("CODEMPR"), zorvik::FieldType::SmallInt);
    QryTemp->setProviderName(QStringLiteral("DtsPTemporal"));

    definirReporte();
    // A virtual call made in a constructor reaches this class's version and not an override,
    // because the derived part does not exist yet.
    zorvik::Application::guarded([this] { FormCreate(this); });
}

TRptReporteMaestro::~TRptReporteMaestro() = default;

void TRptReporteMaestro::FormCreate(QObject* sender)
{
    (void)sender;
}

// Hook that prepararPaginas calls before each preparation; a listing can override it to adjust the
// definition to what it is about to print.
void TRptReporteMaestro::QCKReporteBeforePrint(QObject* sender)
{
    (void)sender;
}

// The hook runs first so that its changes show in the pages. The returned reference points at the
// report's own result, which the next preparation replaces.
const zreport::PreparedReport& TRptReporteMaestro::prepararPaginas()
{
    QCKReporteBeforePrint(QCKReporte);
    return QCKReporte->prepareReport();
}

// Band and object names act as an interface: derived listings look them up as text, and the count
// expression names its band. Renaming one means changing its users too.
void TRptReporteMaestro::definirReporte()
{
    zreport::ReportDefinition& d = QCKReporte->definition();
    d.name = QStringLiteral("RptReporteMaestro");
    // Letter size. With margins of 10 mm, 195.9 mm of width remain, which is the right edge the
    // boxes below are measured against. Page and margins have to be set before printableRectMm()
    // gives the lines their length.
    d.page.paperMm = QSizeF(215.9, 279.4);
    d.page.orientation = QPageLayout::Portrait;
    d.page.marginsMm = QMarginsF(10, 10, 10, 10);
    d.printIfEmpty = false;
    // This is the name by which expressions such as [QryEmpresa."NOM_EMPR"] find the company
    // record.
    d.addDataSet(QLatin1String(kEmpresa), &empresa_);

    const QString empresa = QLatin1String(kEmpresa);
    Band header = band("PageHeaderBand1", BandKind::PageHeader, 24.6);
    header.objects.push_back(zreport::pictureObject(QStringLiteral("QRDBImage1"), QRectF(0.5, 0.3, 19.6, 22.8), empresa,
                                                    QStringLiteral("BMP_REPO")));
    header.objects.push_back(textObject(QStringLiteral("QRDBTextNomEmpr"), QRectF(21.2, 4.0, 90.0, 4.6),
                                        QStringLiteral("[QryEmpresa.\"NOM_EMPR\"]"),
                                        reportFont("Times New Roman", 11, true)));
    header.objects.push_back(textObject(QStringLiteral("QRLblNit"), QRectF(116.7, 4.8, 7.5, 3.5),
                                        QStringLiteral("NIT:"), reportFont("Times New Roman", 8, true)));
    header.objects.push_back(textObject(QStringLiteral("QRDBTextNitEmpr"), QRectF(124.4, 4.8, 30.0, 3.5),
                                        QStringLiteral("[QryEmpresa.\"NIT_EMPR\"]"),
                                        reportFont("Times New Roman", 8, true)));
    header.objects.push_back(textObject(QStringLiteral("QRSysTitulo"), QRectF(21.2, 9.3, 90.0, 4.0), QString(),
                                        reportFont("Times New Roman", 9, true)));
    header.objects.push_back(textObject(QStringLiteral("QRLblDescripcion"), QRectF(21.2, 13.8, 90.0, 3.5),
                                        QStringLiteral("Descripcion Informe    "),
                                        reportFont("Times New Roman", 8, true)));
    struct Sys {
        double top;
        const char* label;
        const char* value;
    };
    // The label doubles as the object name once its colon is cut off: "Fecha:" gives QRLblFecha
    // and QRSysFecha. The labels end at 174.9 + 9.0 = 183.9, where the values start.
    for (const Sys& s : {Sys{1.3, "Página:", "[PAGE#]"}, Sys{5.3, "Fecha:", "[DATE]"}, Sys{9.3, "Hora:", "[TIME]"}}) {
        header.objects.push_back(textObject(QStringLiteral("QRLbl") + QString::fromUtf8(s.label).chopped(1),
                                            QRectF(174.9, s.top, 9.0, 3.5), QString::fromUtf8(s.label),
                                            reportFont("Arial", 7)));
        // A date of ten characters needs a little more than the 12 mm up to
        // the right margin: the box reaches 2 mm into it.
        header.objects.push_back(textObject(QStringLiteral("QRSys") + QString::fromUtf8(s.label).chopped(1),
                                            QRectF(183.9, s.top, 14.0, 3.5), QLatin1String(s.value),
                                            reportFont("Arial", 7)));
    }
    // The band is moved, not copied, so objects must be added to header before this point.
    d.addBand(std::move(header));

    // The captions sit between 3.7 and 7.2 mm, inside the two lines at 0.3 and 9.5.
    Band columns = band("ColumnHeaderBand1", BandKind::ColumnHeader, 13.2);
    columns.objects.push_back(
        zreport::horizontalLine(QStringLiteral("QRShape1"), 0, 0.3, d.page.printableRectMm().width(), 2.25));
    columns.objects.push_back(
        zreport::horizontalLine(QStringLiteral("QRShape2"), 0, 9.5, d.page.printableRectMm().width(), 2.25));
    columns.objects.push_back(textObject(QStringLiteral("QRLblUsuario"), QRectF(136.5, 3.7, 18.0, 3.5),
                                         QStringLiteral("Usuario"), reportFont("MS Sans Serif", 8)));
    columns.objects.push_back(textObject(QStringLiteral("QRLblHora"), QRectF(156.4, 3.7, 18.0, 3.5),
                                         QStringLiteral("Hora"), reportFont("MS Sans Serif", 8)));
    columns.objects.push_back(textObject(QStringLiteral("QRLblOp"), QRectF(190.2, 3.7, 5.7, 3.5), QStringLiteral("Op."),
                                         reportFont("MS Sans Serif", 8)));
    d.addBand(std::move(columns));

    // The boxes line up under the captions Usuario, Hora and Op.: the second ends at 155.8 + 34.4
    // = 190.2, where the third begins.
    Band detail = band("DetailBand1", BandKind::Detail, 6.1);
    detail.objects.push_back(textObject(QStringLiteral("QRDBTextActUsua"), QRectF(136.0, 1.0, 19.6, 4.2), QString(),
                                        reportFont("Arial", 10)));
    detail.objects.push_back(textObject(QStringLiteral("QRDBTextActHora"), QRectF(155.8, 1.0, 34.4, 4.2), QString(),
                                        reportFont("Arial", 10)));
    detail.objects.push_back(textObject(QStringLiteral("QRDBTextActEsta"), QRectF(190.2, 1.0, 5.0, 4.2), QString(),
                                        reportFont("Arial", 10)));
    d.addBand(std::move(detail));

    Band summary = band("SmmBndResumen", BandKind::Summary, 7.1);
    summary.objects.push_back(textObject(QStringLiteral("QRLblRegistros"), QRectF(113.8, 1.3, 52.0, 4.2),
                                         QStringLiteral("Número de Registros de Detalle:"), reportFont("Arial", 10)));
    summary.objects.push_back(textObject(QStringLiteral("QRExprCuenta"), QRectF(166.2, 1.3, 20.0, 4.2),
                                         QStringLiteral("[COUNT(DetailBand1)]"), reportFont("Arial", 10)));
    d.addBand(std::move(summary));

    Band footer = band("PageFooterBand1", BandKind::PageFooter, 10.8);
    struct Label {
        const char* name;
        double left, width;
        const char* caption;
    };
    // Laid out from left to right on one line: the last label ends at 123.0 + 40.0 = 163.0, just
    // before the box at 163.2 that fills the width up to 195.9.
    for (const Label& l :
         {Label{"QRLblZorvik", 3.2, 14.0, "Zorvik:"}, Label{"QRLblNomProg", 17.5, 22.0, "Programa "},
          Label{"QRLblUsuarioPie", 40.5, 16.0, "Usuario:"}, Label{"QRLblNomUsua", 56.6, 38.0, "Nombre Usuario"},
          Label{"QRLblFormato", 95.2, 27.5, "Formato Fecha:"}, Label{"QRLblForFecha", 123.0, 40.0, "Formato Fecha"}}) {
        footer.objects.push_back(textObject(QLatin1String(l.name), QRectF(l.left, 1.9, l.width, 3.5),
                                            QString::fromUtf8(l.caption), reportFont("Courier New", 8)));
    }
    footer.objects.push_back(textObject(QStringLiteral("QRBrevant"), QRectF(163.2, 1.9, 32.7, 3.5),
                                        QStringLiteral("Zorvik Nómina"), reportFont("Courier New", 8).withItalic()));
    d.addBand(std::move(footer));

    zreport::PreviewOptions& preview = QCKReporte->previewOptions();
    preview.zoomMode = zreport::PreviewOptions::Zoom::WholePage;
    // The preview keeps addresses, which is why the exporters are members of the form and not
    // locals here.
    preview.exporters = {&QRTextFilter1, &QRHTMLFilter1, &QRCSVFilter1};
}
