/*
 * Shows the history of changes of one record, or of the company narrowed by filters, in a dialog
 * that can also save the list to an Excel workbook and print it. One model, cambios_, holds the
 * rows: consultar() fills it from a filter, the grid displays it, exportar() walks it, and the
 * report reads it through fuente_. Export and print therefore work on the rows last read, not on
 * filters typed since. Both refuse an empty list with a user error.
 */
#include "screen/TFrmNmECoPrHistorial.h"

#include "base/Ugnlibre.h"
#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/ExportFileName.h"
#include "components/UserError.h"
#include "controls/WindowPlacement.h"
#include "data/DNmECoPr.h"
#include "reports/TRptHistorial.h"
#include "reports/core/Report.h"
#include "reports/view/ReportPreview.h"
#include "screen/HistorialFuente.h"
#include "screen/HistorialNmECoPr.h"
#include "xlsx/XlsxSheet.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using zorvik::Application;

// The optional identidad picks the variant for the whole life of the window: with a value it shows
// that record's history under its description, without one it builds the filter row. fuente_ is
// built on *cambios_, so cambios_ must be initialised first. cambios_ is a Qt child of the dialog
// and is deleted after the members, so it outlives fuente_.
TFrmNmECoPrHistorial::TFrmNmECoPrHistorial(TDtmNmECoPr& dataModule, std::optional<qint64> identidad,
                                           const QString& descripcion, QWidget* parent)
    : QDialog(parent),
      dtm_(dataModule),
      identidad_(identidad),
      cambios_(new HistorialNmECoPr(dataModule, this)),
      fuente_(std::make_unique<HistorialFuente>(*cambios_))
{
    setObjectName(identidad ? QStringLiteral("FrmHistorialRegistro") : QStringLiteral("FrmHistorialEmpresa"));
    setWindowTitle(identidad ? QStringLiteral("Historial del registro") : QStringLiteral("Historial de la empresa"));
    // Closing the window destroys it, so it must be created with new and no pointer to it may be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    if (identidad) {
        auto* registro = new QLabel(descripcion, this);
        registro->setObjectName(QStringLiteral("LblRegistro"));
        registro->setWordWrap(true);
        layout->addWidget(registro);
    } else {
        construirFiltros(*layout);
    }

    GrdHistorial = new QTableView(this);
    GrdHistorial->setObjectName(QStringLiteral("GrdHistorial"));
    GrdHistorial->setModel(cambios_);
    GrdHistorial->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdHistorial->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdHistorial->setAlternatingRowColors(true);
    GrdHistorial->setWordWrap(false);
    GrdHistorial->verticalHeader()->hide();
    GrdHistorial->verticalHeader()->setDefaultSectionSize(GrdHistorial->fontMetrics().height() + 6);
    // Widths for the texts each column holds; the record takes what is
    // left, its whole text in its tip.
    const int ch = GrdHistorial->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths are counted in digits of the grid's font: with a digit 7 pixels wide, the 26 of Antes
    // give 182 pixels.
    for (const auto& [column, chars] :
         {std::pair{HistorialNmECoPr::Fecha, 19}, std::pair{HistorialNmECoPr::Usuario, 15},
          std::pair{HistorialNmECoPr::Operacion, 13}, std::pair{HistorialNmECoPr::Campo, 21},
          std::pair{HistorialNmECoPr::Antes, 26}, std::pair{HistorialNmECoPr::Despues, 26}})
        GrdHistorial->setColumnWidth(column, chars * ch);
    GrdHistorial->horizontalHeader()->setSectionResizeMode(HistorialNmECoPr::Registro, QHeaderView::Stretch);
    layout->addWidget(GrdHistorial, 1);

    auto* botones = new QHBoxLayout;
    LblCambios = new QLabel(this);
    LblCambios->setObjectName(QStringLiteral("LblCambios"));
    botones->addWidget(LblCambios, 1);
    // Qt makes the push buttons of a dialog auto-default, so a focused one would take over Enter.
    // Turning that off leaves Enter to the one button set as default: the query button with
    // filters, the close button for a single record.
    const auto boton = [&](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        botones->addWidget(b);
        return b;
    };
    QPushButton* exportarBtn = boton("BtnExportar", QStringLiteral("&Exportar..."),
                                     QStringLiteral("Guarda los cambios listados en un libro de Excel"));
    QPushButton* imprimirBtn = boton("BtnImprimir", QStringLiteral("&Imprimir..."),
                                     QStringLiteral("Muestra los cambios listados para imprimirlos"));
    QPushButton* cerrar = boton("BtnCerrar", QStringLiteral("Cerrar"), QStringLiteral("Cierra el historial (Esc)"));
    layout->addLayout(botones);
    // exportar() and imprimir() report refusals by throwing UserError, and an exception must not
    // escape from a slot into Qt's event loop, hence the guarded call.
    connect(exportarBtn, &QPushButton::clicked, this, [this] { Application::guarded([this] { exportar(); }); });
    connect(imprimirBtn, &QPushButton::clicked, this, [this] { Application::guarded([this] { imprimir(); }); });
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    if (identidad)
        cerrar->setDefault(true);

    // Each variant has its own key, so the record window and the company window do not share one
    // placement.
    zorvik::placement::keep(*this, identidad ? QStringLiteral("HistorialRegistro") : QStringLiteral("HistorialEmpresa"),
                            {1180, 620});
    // The first read comes last because consultar() reads the filter controls and writes
    // LblCambios, which must exist by then.
    consultar();
    GrdHistorial->setFocus();
}

// Defined here, where the report and source classes are included, because destroying a unique_ptr
// needs its complete type.
TFrmNmECoPrHistorial::~TFrmNmECoPrHistorial() = default;

// Builds the filter row of the company variant only; consultar() touches these controls just when
// identidad_ is empty.
void TFrmNmECoPrHistorial::construirFiltros(QVBoxLayout& layout)
{
    auto* fila = new QHBoxLayout;
    const auto etiqueta = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        fila->addWidget(l);
        fila->addWidget(buddy);
    };
    const auto fecha = [&](const char* name, const QDate& day) {
        auto* d = new QDateEdit(day, this);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    const QDate hoy = QDate::currentDate();
    // The period starts as the last month. addMonths falls back to the last valid day: from 31
    // March it gives 28 February, or 29 in a leap year.
    DtpDesde = fecha("DtpDesde", hoy.addMonths(-1));
    DtpHasta = fecha("DtpHasta", hoy);
    etiqueta(QStringLiteral("&Desde"), DtpDesde);
    etiqueta(QStringLiteral("&Hasta"), DtpHasta);
    EdtUsuario = new QLineEdit(this);
    EdtUsuario->setObjectName(QStringLiteral("EdtUsuario"));
    EdtUsuario->setPlaceholderText(QStringLiteral("Todos"));
    EdtUsuario->setToolTip(QStringLiteral("El código del usuario que hizo los cambios; vacío: todos"));
    etiqueta(QStringLiteral("&Usuario"), EdtUsuario);
    CmbCampo = new QComboBox(this);
    CmbCampo->setObjectName(QStringLiteral("CmbCampo"));
    // The item data, not the visible text, is what consultar() passes on: an empty string for all
    // fields, the column name for the others.
    CmbCampo->addItem(QStringLiteral("Todos"), QString());
    for (const QString& column : HistorialNmECoPr::camposDelRegistro())
        CmbCampo->addItem(cambios_->tituloCampo(column), column);
    etiqueta(QStringLiteral("&Campo"), CmbCampo);
    EdtRegistro = new QLineEdit(this);
    EdtRegistro->setObjectName(QStringLiteral("EdtRegistro"));
    EdtRegistro->setPlaceholderText(QStringLiteral("Seccional, cuenta, entidad..."));
    EdtRegistro->setToolTip(QStringLiteral(
        "Un texto de la llave del registro (seccional, cuenta, entidad...): también halla los eliminados"));
    etiqueta(QStringLiteral("&Registro"), EdtRegistro);
    auto* consultarBtn = new QPushButton(QStringLiteral("C&onsultar"), this);
    consultarBtn->setObjectName(QStringLiteral("BtnConsultar"));
    consultarBtn->setToolTip(QStringLiteral("Lee los cambios con estos filtros (Intro)"));
    consultarBtn->setDefault(true); // Enter in any filter runs the query
    fila->addWidget(consultarBtn);
    connect(consultarBtn, &QPushButton::clicked, this, [this] { Application::guarded([this] { consultar(); }); });
    layout.addLayout(fila);
}

// Reads the changes again and updates the count. For a single record only identidad is set and the
// other filter fields keep their defaults.
void TFrmNmECoPrHistorial::consultar()
{
    FiltroHistorial filtro;
    filtro.identidad = identidad_;
    if (!identidad_) {
        filtro.desde = DtpDesde->date();
        filtro.hasta = DtpHasta->date();
        // The check comes before the read, so a refused period leaves the listed rows as they
        // were. Equal dates pass, which allows a period of one day.
        if (filtro.hasta < filtro.desde)
            throw zorvik::UserError(QStringLiteral(
                "La fecha «Hasta» es anterior a «Desde»: elija un período que termine después de empezar."));
        filtro.usuario = EdtUsuario->text();
        filtro.campo = CmbCampo->currentData().toString();
        filtro.llave = EdtRegistro->text();
    }
    cambios_->leer(filtro);
    const int n = cambios_->rowCount();
    LblCambios->setText(n == 0   ? QStringLiteral("No hay cambios registrados")
                        : n == 1 ? QStringLiteral("1 cambio")
                                 : QStringLiteral("%1 cambios").arg(n));
}

void TFrmNmECoPrHistorial::exportar()
{
    if (cambios_->rowCount() == 0)
        throw zorvik::UserError(QStringLiteral("No hay cambios que exportar: cambie los filtros y consulte de nuevo."));
    QFileDialog dialog(this, QStringLiteral("Exportar historial"), QString(),
                       QStringLiteral("Libros de Excel (*.xlsx)"));
    dialog.setObjectName(QStringLiteral("DlgExportarHistorial"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(
        zorvik::exportFileName(QStringLiteral("Historial SIIF2"), Application::instance().tag(), QDate::currentDate()) +
        QStringLiteral(".xlsx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().front();
    // Only a name without any suffix is completed: "historial" becomes "historial.xlsx", while
    // "historial.v2" stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    zxlsx::XlsxSheet sheet(path, QStringLiteral("Historial"));
    QStringList heads;
    // Columnas serves as the bound of the column enum. Headings and rows run through the same
    // loop, so each text falls under its own title.
    for (int c = 0; c < HistorialNmECoPr::Columnas; ++c)
        heads << HistorialNmECoPr::titulo(HistorialNmECoPr::Columna(c));
    sheet.setHeader(heads);
    for (int r = 0; r < cambios_->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < HistorialNmECoPr::Columnas; ++c)
            row << cambios_->texto(r, HistorialNmECoPr::Columna(c));
        sheet.addRow(row);
    }
    // save() returns the error text, empty on success, and that text is shown to the user as it
    // is.
    if (const QString failed = sheet.save(); !failed.isEmpty())
        throw zorvik::UserError(failed);
}

void TFrmNmECoPrHistorial::imprimir()
{
    if (cambios_->rowCount() == 0)
        throw zorvik::UserError(QStringLiteral("No hay cambios que imprimir: cambie los filtros y consulte de nuevo."));
    // The report is built at the first print and reused afterwards, so its title and server
    // connection are set once.
    if (!reporte_) {
        reporte_ = std::make_unique<TRptHistorial>(*fuente_, windowTitle());
        // The company of the page header, read as the listing's.
        reporte_->QryEmpresa->setRemoteServer(dtm_.QryNmECoPr->remoteServer());
    }
    // The company header is read again on every print, and before the pages are prepared. The
    // pages are prepared anew too, since a query may have changed the rows since the last print.
    Ugnlibre::DtmGnLibre().ReConsultar(*reporte_->QryEmpresa, {Application::instance().tag()});
    reporte_->prepararPaginas();
    zreport::showPreview(*reporte_->QCKReporte, *this);
}
