/*
 * Builds the parameter listing as a report definition in code and turns it into preview pages or a
 * PDF. The constructor lays out page, variables and bands once, then keeps a copy of that layout
 * as the built-in one. An ordinary run first reads the pending records, refreshes the date format
 * and puts the company's stored layout, or else the built-in one, onto the same definition. While
 * pages are made, the engine asks frxRptNmEcoprGetValue for report variables and runs
 * MasterData1OnBeforePrint ahead of each record block. The definition is shared state: a layout
 * applied to it stays until another is applied.
 */
#include "data/DNmECoPrReporte.h"

#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/ExportFileName.h"
#include "components/UserError.h"
#include "data/DNmECoPr.h"
#include "reports/core/BandContext.h"
#include "reports/core/Report.h"
#include "reports/core/TemplateCheck.h"
#include "reports/core/Units.h"
#include "reports/dataset/CompanyTemplates.h"

using zreport::Band;
using zreport::BandKind;
using zreport::FontSpec;
using zreport::units::cm;

namespace {

// The data set names that expressions are written with. definirReporte registers the two sources
// under these same strings and field() builds its references from them, so both follow a change
// made here.
const QString kNmEcopr = QStringLiteral("QryNmEcopr");
const QString kGnEmpre = QStringLiteral("QryGnEmpre");

// Left, top, width, height in centimetres, as the layout is drawn.
QRectF box(double left, double top, double width, double height)
{
    // The definition measures in millimetres, which is what cm() yields: box(4.0, 0.3, 12.0, 0.5)
    // becomes 40, 3, 120 and 5.
    return QRectF(cm(left), cm(top), cm(width), cm(height));
}

FontSpec arial(double pt, bool bold = false)
{
    return FontSpec{}.withFamily(QStringLiteral("Arial")).withSize(pt).withBold(bold);
}

QString field(const QString& dataSet, const char* name)
{
    // For example, field(kNmEcopr, "COD_SECC") gives [QryNmEcopr."COD_SECC"]. The name is read as
    // Latin-1, so it has to stay plain ASCII.
    return QStringLiteral("[%1.\"%2\"]").arg(dataSet, QLatin1String(name));
}

zreport::ReportObject text(const char* name, const QRectF& r, const QString& t, const FontSpec& f,
                           Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop)
{
    return zreport::textObject(QLatin1String(name), r, t, f, a);
}

// The spreadsheet of the listing: one column per value, each headed so
// that it can be told from the others; the kind of the related code, which
// each block prints as the caption above it, has a column of its own.
std::vector<zreport::XlsxExporter::Column> columnasHoja()
{
    struct Columna {
        const char* head;
        const char* printedBy; // a field of QryNmEcopr, or a variable when it starts with '['
        bool code;
    };
    // The order of the entries is the order of the spreadsheet's columns. The flag is set for
    // identifiers such as COD_SECC, NIT_ENTI and COD_CUEN and left off for names and descriptions.
    static constexpr Columna kColumnas[] = {
        {"Tipo Encabezado", "[gStTipEcpr]", false},
        {"Seccional — código", "COD_SECC", true},
        {"Seccional — nombre", "DtfNmbSecc", false},
        {"Contabilización — código", "COD_CONT", true},
        {"Contabilización — nombre", "DtfNmbContab", false},
        {"Tipo de campo", "[gStCamRela2]", false},
        {"Campo relacionado", "COD_CCOS", true},
        {"Campo relacionado — nombre", "DtfNmbCamRela", false},
        {"Entidad — código", "COD_ENTI", true},
        {"Entidad — NIT", "NIT_ENTI", true},
        {"Entidad — nombre", "DtfNmbEnti", false},
        {"Nro. Cuenta", "COD_CUEN", true},
        {"Tipo Cuenta", "DtfTipCuen", false},
        {"Posición del Catálogo Institucional", "POS_CINS", false},
        {"Cargo Ordenador", "CAR_GORD", false},
        {"Medio Pago", "DtfMedPago", false},
        {"Nombre del Expedidor", "NOM_EXDR", false},
        {"Tipo Expedidor", "DtfNmbTxdr", false},
        {"Operador PILA — código", "COD_PILA", true},
        {"Operador PILA — nombre", "DtfNmbPila", false},
    };
    std::vector<zreport::XlsxExporter::Column> out;
    // A source starting with '[' is already an expression and passes unchanged, as [gStTipEcpr]
    // does; any other is a field name and gets wrapped, so COD_SECC becomes
    // [QryNmEcopr."COD_SECC"]. The heads are decoded as UTF-8 because they carry accents and
    // dashes.
    for (const Columna& c : kColumnas)
        out.push_back({QString::fromUtf8(c.head),
                       c.printedBy[0] == '[' ? QLatin1String(c.printedBy) : field(kNmEcopr, c.printedBy), c.code});
    return out;
}

} // namespace

// Members are initialised in the order of their declaration in the class, not of this list.
// frxRptNmEcopr is declared first and so exists when frxXLSXExport1 asks for its definition;
// declaring it below the exporters would make that call go through an unset pointer.
TDtmNmECoPrReporte::TDtmNmECoPrReporte(TDtmNmECoPr& dataModule)
    : QObject(&dataModule),
      frxRptNmEcopr(new zreport::Report(this, QStringLiteral("frxRptNmEcopr"))),
      frxDBNmEcopr(dataModule.QryNmECoPr, QStringLiteral("frxDBNmEcopr")),
      frxDBGnEmpre2(dataModule.QryGnEmpre2, QStringLiteral("frxDBGnEmpre2")),
      frxPDFExport1(zreport::PdfExporter::Settings{1200, QStringLiteral("Parámetros por Campo Relacionado SIIF2"),
                                                   QStringLiteral("Zorvik")}),
      frxXLSXExport1(frxRptNmEcopr->definition(), QStringLiteral("MasterData1"), columnasHoja()),
      dtm_(dataModule)
{
    setObjectName(QStringLiteral("DtmNmECoPrReporte"));
    definirReporte();
    // Must come after definirReporte, which fills the definition, and before any other layout is
    // applied to it: tomarDiseno and restablecerDiseno both go back to this copy.
    disenoOriginal_ = zreport::ReportTemplate::of(frxRptNmEcopr->definition());
}

TDtmNmECoPrReporte::~TDtmNmECoPrReporte() = default;

void TDtmNmECoPrReporte::definirReporte()
{
    zreport::ReportDefinition& d = frxRptNmEcopr->definition();
    d.name = QStringLiteral("Parámetros por Campo Relacionado SIIF2");
    // The detail cells end at 19.3 cm at the furthest, within the width this page and its margins
    // leave. Narrower paper or wider margins would need the cells of definirDetalle redrawn.
    d.page.paperMm = QSizeF(215.9, 279.4);
    d.page.orientation = QPageLayout::Portrait;
    d.page.marginsMm = QMarginsF(10, 10, 10, 10);
    d.addDataSet(kNmEcopr, &frxDBNmEcopr);
    d.addDataSet(kGnEmpre, &frxDBGnEmpre2);
    // Each of these five names has its branch in frxRptNmEcoprGetValue. A variable added here
    // needs a branch there too, as the handler does nothing for a name it does not know.
    d.variables = {
        {QStringLiteral(" Globales"), QStringLiteral("gStCodUsua"), {}},
        {QStringLiteral(" Globales"), QStringLiteral("gStDateFormat"), {}},
        {QStringLiteral(" Globales"), QStringLiteral("gStNomProg"), {}},
        {QStringLiteral(" Globales"), QStringLiteral("gStCamRela"), {}},
        {QStringLiteral(" Reporte"), QStringLiteral("gSmCodEmpr"), {}},
    };
    // These two are not answered by the get-value handler: MasterData1OnBeforePrint sets them anew
    // for each record.
    d.scriptVariables = {{QStringLiteral("gStTipEcpr"), QString()}, {QStringLiteral("gStCamRela2"), QString()}};
    d.onGetValue = [this](const QString& name, QVariant& value) { frxRptNmEcoprGetValue(name, value); };
    definirEncabezado();
    definirDetalle();
    definirResumenYPie();

    zreport::PreviewOptions& preview = frxRptNmEcopr->previewOptions();
    preview.zoomMode = zreport::PreviewOptions::Zoom::Percent;
    preview.zoomPercent = 100.0;
    preview.printerName.clear(); // "Por defecto": the system's default printer
    // The preview options hold the addresses of this object's own members, so the exporters have
    // to exist for as long as the preview may offer them.
    preview.exporters = {&frxPDFExport1, &frxRTFExport1, &frxBMPExport1, &frxXLSXExport1};
}

void TDtmNmECoPrReporte::definirEncabezado()
{
    Band header;
    header.name = QStringLiteral("PageHeader1");
    header.kind = BandKind::PageHeader;
    header.heightMm = cm(2.5);
    // Lets the band grow past its 2.5 cm when a long company name pushes the lines under it down.
    header.stretch = true;
    header.objects.push_back(
        zreport::pictureObject(QStringLiteral("Picture1"), box(0, 0, 4.0, 2.5), kGnEmpre, QStringLiteral("BMP_REPO")));
    // The box ends at 0.3 + 0.5 = 0.8 cm, exactly where the tax number starts, so a name that
    // wraps onto a second line needs the lines below it to move.
    auto nombre = text("Memo1", box(4.0, 0.3, 12.0, 0.5), field(kGnEmpre, "NOM_EMPR"), arial(10, true));
    nombre.growToTallest = true;
    header.objects.push_back(nombre);
    // Used for the three lines below the name, which keep their drawn place while the name fits on
    // one line. The page, date and time boxes do without it: they start at 17.0 cm, to the right
    // of the name box, which ends at 16.0.
    const auto movable = [](zreport::ReportObject o) {
        o.shift = zreport::Shift::WhenOverlapped;
        return o;
    };
    header.objects.push_back(movable(text("Memo2", box(11.0, 0.8, 5.0, 0.4),
                                          QStringLiteral("NIT: ") + field(kGnEmpre, "NIT_EMPR"), arial(8, true))));
    header.objects.push_back(
        movable(text("Memo3", box(4.0, 1.2, 12.0, 0.4), QStringLiteral("NOMINA"), arial(8, true))));
    header.objects.push_back(
        movable(text("Memo4", box(4.0, 1.6, 12.0, 0.4),
                     QStringLiteral("Anexo al Certificado de Ingresos y Retenciones"), arial(8, true))));
    const Qt::Alignment vcenter = Qt::AlignLeft | Qt::AlignVCenter;
    // PAGE#, DATE and TIME are resolved by the report engine, as frxRptNmEcoprGetValue has no
    // branch for them. The format of [DATE] is set by tomarRegistrosYFormato before each run.
    header.objects.push_back(
        text("Memo5", box(17.0, 0.8, 2.6, 0.4), QStringLiteral("Página: [PAGE#]"), arial(6, true), vcenter));
    header.objects.push_back(
        text("Memo6", box(17.0, 1.2, 2.6, 0.4), QStringLiteral("Fecha: [DATE]"), arial(6, true), vcenter));
    header.objects.push_back(
        text("Memo7", box(17.0, 1.6, 2.6, 0.4), QStringLiteral("Hora: [TIME]"), arial(6, true), vcenter));
    frxRptNmEcopr->definition().addBand(std::move(header));
}

void TDtmNmECoPrReporte::definirDetalle()
{
    Band data;
    data.name = QStringLiteral("MasterData1");
    data.kind = BandKind::MasterData;
    // The last row of cells starts at 5.7 cm and is 0.4 high, so it ends at 6.1 and leaves 0.2 cm
    // before the next block.
    data.heightMm = cm(6.3);
    data.dataSet = kNmEcopr;
    // The cells [gStTipEcpr] and [gStCamRela2] take their text from what this callback sets for
    // the record about to print.
    data.beforePrint = [this](zreport::BandContext& c) { MasterData1OnBeforePrint(c); };
    // Read from the page, so definirReporte has to set paper and margins before it calls this
    // method. At present it gives 215.9 - 10 - 10 = 195.9 mm.
    const double printableWidth = frxRptNmEcopr->definition().page.printableRectMm().width();
    data.objects.push_back(zreport::horizontalLine(QStringLiteral("Line1"), 0, cm(0.1), printableWidth, 1.5));

    // Rows come in pairs: bold captions and, 0.5 cm lower, their values, as with 1.2 and 1.7.
    // [gStCamRela2] stands in a caption row and is bold because it is a caption, though its text
    // changes with the record.
    struct Cell {
        double top, left, width;
        const char* content; // a label, or a field of QryNmEcopr when it starts with '='
        bool bold;
    };
    // Code and number boxes hold the widest value of their column on one
    // line: ten digits of branch code, a small integer with its sign,
    // 15 digits of tax number or PILA operator, 30 of account. Names take
    // the lines they need.
    static constexpr Cell kCells[] = {
        {0.2, 0.1, 2.5, "Tipo Encabezado", true},  {0.2, 2.9, 7.1, "Seccional", true},
        {0.7, 0.1, 2.5, "[gStTipEcpr]", false},    {0.7, 2.9, 1.9, "=COD_SECC", false},
        {0.7, 4.9, 14.4, "=DtfNmbSecc", false},    {1.2, 0.1, 6.0, "Contabilización", true},
        {1.2, 6.2, 13.1, "[gStCamRela2]", true},   {1.7, 0.1, 1.3, "=COD_CONT", false},
        {1.7, 1.5, 4.6, "=DtfNmbContab", false},   {1.7, 6.2, 1.8, "=COD_CCOS", false},
        {1.7, 8.1, 11.2, "=DtfNmbCamRela", false}, {2.2, 0.1, 6.0, "Entidad", true},
        {2.7, 0.1, 1.3, "=COD_ENTI", false},       {2.7, 1.5, 2.5, "=NIT_ENTI", false},
        {2.7, 4.1, 15.2, "=DtfNmbEnti", false},    {3.2, 0.1, 6.0, "Nro. Cuenta", true},
        {3.2, 6.2, 3.8, "Tipo Cuenta", true},      {3.2, 10.1, 9.2, "Posición del Catálogo Institucional", true},
        {3.7, 0.1, 6.0, "=COD_CUEN", false},       {3.7, 6.2, 3.8, "=DtfTipCuen", false},
        {3.7, 10.1, 9.2, "=POS_CINS", false},      {4.2, 0.1, 6.0, "Cargo Ordenador", true},
        {4.2, 6.2, 3.8, "Medio Pago", true},       {4.2, 10.1, 9.2, "Nombre del Expedidor", true},
        {4.7, 0.1, 6.0, "=CAR_GORD", false},       {4.7, 6.2, 3.8, "=DtfMedPago", false},
        {4.7, 10.1, 9.2, "=NOM_EXDR", false},      {5.2, 0.1, 8.3, "Tipo Expedidor", true},
        {5.2, 8.5, 3.8, "Operado Pila", true},     {5.7, 0.1, 8.3, "=DtfNmbTxdr", false},
        {5.7, 8.5, 2.5, "=COD_PILA", false},       {5.7, 11.1, 8.2, "=DtfNmbPila", false},
    };
    int n = 0;
    for (const Cell& c : kCells) {
        const QString content = QString::fromUtf8(c.content);
        // "=COD_SECC" loses its first character and becomes a field reference; a label or a
        // bracketed variable is used as it stands.
        const QString t = content.startsWith(QLatin1Char('=')) ? field(kNmEcopr, c.content + 1) : content;
        // Objects are named by their position in kCells, from MemoDato1 on, so a cell inserted in
        // the middle renames those after it. Add new cells at the end if something refers to these
        // names.
        zreport::ReportObject o = zreport::textObject(QStringLiteral("MemoDato%1").arg(++n),
                                                      box(c.left, c.top, c.width, 0.4), t, arial(8, c.bold));
        // A value that needs more lines than its row takes them and moves
        // the rows below it down: nothing is cut, nothing overlaps.
        o.growToTallest = true;
        o.shift = zreport::Shift::Always;
        data.objects.push_back(std::move(o));
    }
    // The cells above may grow and shift, so the band's height has to follow them.
    data.stretch = true;
    frxRptNmEcopr->definition().addBand(std::move(data));
}

void TDtmNmECoPrReporte::definirResumenYPie()
{
    Band summary;
    summary.name = QStringLiteral("ReportSummary1");
    summary.kind = BandKind::Summary;
    summary.heightMm = cm(1.0);
    summary.objects.push_back(
        text("MemoRegistros", box(13.5, 0.3, 4.3, 0.4), QStringLiteral("Número de Registros de Detalle:"), arial(8)));
    // Counts the blocks of the band by its name. Renaming MasterData1 in definirDetalle means
    // changing this expression and the band name given to the spreadsheet exporter as well.
    summary.objects.push_back(
        text("MemoCuenta", box(17.9, 0.3, 1.4, 0.4), QStringLiteral("[COUNT(MasterData1)]"), arial(8)));
    frxRptNmEcopr->definition().addBand(std::move(summary));

    Band footer;
    footer.name = QStringLiteral("PageFooter1");
    footer.kind = BandKind::PageFooter;
    footer.heightMm = cm(0.4);
    // The handler answers gStNomProg with ZNmEcopr, so this prints "Zorvik: ZNmEcopr".
    footer.objects.push_back(text("MemoPrograma", box(0, 0, 4.0, 0.4), QStringLiteral("Zorvik: [gStNomProg]"), arial(8),
                                  Qt::AlignRight | Qt::AlignTop));
    footer.objects.push_back(
        text("MemoUsuario", box(6.0, 0, 5.0, 0.4), QStringLiteral("Usuario: [gStCodUsua]"), arial(8)));
    footer.objects.push_back(
        text("MemoCredito1", box(11.0, 0, 5.0, 0.4), QStringLiteral("Zorvik Nómina y Recursos Humanos"), arial(8)));
    footer.objects.push_back(
        text("MemoCredito2", box(16.0, 0, 3.6, 0.4), QStringLiteral("Generado por Zorvik"), arial(8).withItalic()));
    frxRptNmEcopr->definition().addBand(std::move(footer));
}

// Names are compared with their exact letter case. Values are read at the moment the engine asks,
// so pages prepared after a change of user, company or kind in force carry the new ones.
void TDtmNmECoPrReporte::frxRptNmEcoprGetValue(const QString& VarName, QVariant& Value) const
{
    const zorvik::Application& app = zorvik::Application::instance();
    if (VarName == QStringLiteral("gStDateFormat"))
        Value = app.shortDateFormat();
    else if (VarName == QStringLiteral("gSmCodEmpr"))
        Value = qint32(app.tag());
    else if (VarName == QStringLiteral("gStCodUsua"))
        Value = Ugnnorma::gStCodiUsua;
    else if (VarName == QStringLiteral("gStNomProg"))
        Value = QStringLiteral("ZNmEcopr");
    else if (VarName == QStringLiteral("gStCamRela"))
        Value = dtm_.gStCamRela();
}

void TDtmNmECoPrReporte::MasterData1OnBeforePrint(zreport::BandContext& context) const
{
    // Emptied first so that a failure while the new text is worked out cannot leave the previous
    // record's header type in place.
    context.setVariable(QStringLiteral("gStTipEcpr"), QString());
    context.setVariable(QStringLiteral("gStTipEcpr"),
                        TDtmNmECoPr::tipoEncabezado(context.fieldText(kNmEcopr, QStringLiteral("TIP_ECPR"))));
    // Each block is captioned with its own accounting code's kind.
    context.setVariable(QStringLiteral("gStCamRela2"), QString());
    // relatedReportCaptionOf catches standard exceptions, reports them and returns an empty text,
    // so one accounting code that cannot be read leaves its caption blank and the listing goes on.
    // It looks the kind up without changing the one in force.
    context.setVariable(QStringLiteral("gStCamRela2"),
                        dtm_.relatedReportCaptionOf(context.fieldValue(kNmEcopr, QStringLiteral("COD_CONT"))));
    // The preview's outline: header type with its branch or company, the
    // accounting code and the account, which tell apart the records of one
    // branch and code.
    const QString tipo = context.fieldText(kNmEcopr, QStringLiteral("TIP_ECPR"));
    // Just type S names the branch; any other value, a blank one included, falls back to the
    // company's name.
    const QString quien = tipo == QStringLiteral("S")
                              ? context.fieldText(kNmEcopr, QStringLiteral("COD_SECC")) + QLatin1Char(' ') +
                                    context.fieldText(kNmEcopr, QStringLiteral("DtfNmbSecc"))
                              : context.fieldText(kGnEmpre, QStringLiteral("NOM_EMPR"));
    const QString cuenta = context.fieldText(kNmEcopr, QStringLiteral("COD_CUEN")).trimmed();
    // The parts go in with a single multi-argument call, so a percent sign inside a name is not
    // taken for another placeholder. With account 0570 the entry ends in "· Cuenta 0570", and with
    // a blank account it ends at the accounting code's name. simplified() closes the gaps that
    // empty parts leave.
    context.setOutlineEntry(QStringLiteral("%1 %2 · %3 %4%5")
                                .arg(TDtmNmECoPr::tipoEncabezado(tipo), quien.trimmed(),
                                     context.fieldText(kNmEcopr, QStringLiteral("COD_CONT")),
                                     context.fieldText(kNmEcopr, QStringLiteral("DtfNmbContab")),
                                     cuenta.isEmpty() ? QString() : QStringLiteral(" · Cuenta ") + cuenta)
                                .simplified());
}

void TDtmNmECoPrReporte::tomarRegistrosYFormato()
{
    // The listing holds every record: a read still arriving is waited for.
    dtm_.QryNmECoPr->readToEnd();
    // The export dialog proposes a name with the company and the day of the run.
    frxRptNmEcopr->previewOptions().exportName =
        zorvik::exportFileName(kNombreArchivos, zorvik::Application::instance().tag(), QDate::currentDate());
    // Asked for on each run, so a format changed in the application shows in the next listing. An
    // empty one falls back to day, month and four-digit year.
    const QString format = zorvik::Application::instance().shortDateFormat();
    frxRptNmEcopr->definition().dateFormat = format.isEmpty() ? QStringLiteral("dd/MM/yyyy") : format;
}

// Ends in one of three ways: the company's layout is applied; there is none and the built-in one
// is applied; or the company's is refused, the user sees why, and the built-in one is applied.
void TDtmNmECoPrReporte::tomarDiseno()
{
    zreport::ReportDefinition& d = frxRptNmEcopr->definition();
    // A layout that cannot be read or does not fit does not keep the listing
    // from printing: it prints with the built-in one, and the user is told.
    std::optional<QString> refused;
    QString detail;
    // Only a UserError becomes a message here. Any other exception passes to the caller before
    // pages are made.
    try {
        const std::optional<zreport::ReportTemplate> propio = zreport::CompanyTemplates(dtm_.QryNmECoPr->remoteServer())
                                                                  .read(zorvik::Application::instance().tag(), d.name);
        // The assignment inside the condition is intended: applyTo returns the refusal, and an
        // empty result means the layout is now on the definition. Otherwise the text is kept for
        // the message below.
        if (propio && !(refused = propio->applyTo(d)))
            return;
    } catch (const zorvik::UserError& e) {
        refused = e.message();
        detail = e.detail();
    }
    if (refused)
        zorvik::Application::instance().showMessage(
            zorvik::MessageKind::Error, *refused + QStringLiteral(" El listado se imprime con el diseño original."),
            detail);
    // Needed even when the company keeps no layout, because the definition may still hold one from
    // prepararConDiseno or an earlier run.
    disenoOriginal_.applyTo(d);
}

std::optional<QString> TDtmNmECoPrReporte::guardarDiseno(const zreport::ReportTemplate& layout)
{
    zreport::ReportDefinition& d = frxRptNmEcopr->definition();
    // A refusal by this check or by the mismatch check below returns before anything is written or
    // applied, so the stored layout and the current one both stay.
    if (std::optional<QString> unknown = zreport::unknownReference(layout, d))
        return unknown;
    zreport::ReportTemplate own = layout;
    // The name that came with the copy is overwritten, since tomarDiseno reads and
    // restablecerDiseno removes by the definition's own name.
    own.report = d.name;
    if (std::optional<QString> refused = own.mismatch(d))
        return refused;
    // Written before it is applied: if the server call throws, the definition still has its
    // previous layout.
    zreport::CompanyTemplates(dtm_.QryNmECoPr->remoteServer()).write(zorvik::Application::instance().tag(), own);
    own.applyTo(d);
    return std::nullopt;
}

zreport::ReportTemplate TDtmNmECoPrReporte::restablecerDiseno()
{
    zreport::ReportDefinition& d = frxRptNmEcopr->definition();
    // Removed first, so a failing server call leaves the definition as it was and the caller
    // learns of it by the exception.
    zreport::CompanyTemplates(dtm_.QryNmECoPr->remoteServer()).remove(zorvik::Application::instance().tag(), d.name);
    disenoOriginal_.applyTo(d);
    return disenoOriginal_;
}

const zreport::PreparedReport& TDtmNmECoPrReporte::prepararListado(zreport::PrepareProgress* progress)
{
    // Records and date format come first, then the layout, then the pages, as prepareReport works
    // from the state those two calls leave.
    tomarRegistrosYFormato();
    tomarDiseno();
    return frxRptNmEcopr->prepareReport(progress);
}

const zreport::PreparedReport& TDtmNmECoPrReporte::prepararConDiseno(const zreport::ReportTemplate& layout)
{
    tomarRegistrosYFormato();
    // There is no fallback as in tomarDiseno: a layout that does not fit is thrown back to the
    // caller, who asked to see precisely that one. The server's copy is neither read nor changed.
    if (const std::optional<QString> refused = layout.applyTo(frxRptNmEcopr->definition()))
        throw zorvik::UserError(*refused);
    return frxRptNmEcopr->prepareReport();
}

zreport::ExportResult TDtmNmECoPrReporte::exportarPdf(const QString& path)
{
    tomarRegistrosYFormato();
    // The layout is fetched again even right after a preview, so a trial layout left by
    // prepararConDiseno does not reach the PDF.
    tomarDiseno();
    return frxRptNmEcopr->prepareToPdf(frxPDFExport1, path);
}
