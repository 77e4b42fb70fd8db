#include "PreviewWindow.h"

#include "Application.h"
#include "Exporter.h"
#include "PagePainter.h"
#include "PageView.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

namespace zreport {

namespace {

QAction* addCommand(QToolBar* bar, const QString& name, const QString& text, QObject* receiver,
                   const std::function<void()>& slot)
{
    QAction* a = bar->addAction(text);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, receiver, [slot] { zorvik::Application::guarded(slot); });
    return a;
}

} // namespace

PreviewWindow::PreviewWindow(QWidget* parent)
    : QMainWindow(parent), scroll_(new QScrollArea(this)), view_(new PageView)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    scroll_->setObjectName(QStringLiteral("PreviewScroll"));
    scroll_->setWidget(view_); // the scroll area owns the view
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    setCentralWidget(scroll_);
    buildToolBar();
    resize(900, 1000);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Vista previa"));
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setMovable(false);
    addCommand(bar, QStringLiteral("ActImprimir"), QStringLiteral("Imprimir"), this, [this] { print(); });
    addCommand(bar, QStringLiteral("ActConfigurarPagina"), QStringLiteral("Configurar página"), this,
              [this] { pageSetup(); });
    auto* exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("BtnExportar"));
    exportButton->setText(QStringLiteral("Exportar"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setMenu(new QMenu(exportButton));
    exportButton->menu()->setObjectName(QStringLiteral("MnuExportar"));
    bar->addWidget(exportButton);
    bar->addSeparator();
    addCommand(bar, QStringLiteral("ActPrimera"), QStringLiteral("|<"), this, [this] { showPage(0); });
    addCommand(bar, QStringLiteral("ActAnterior"), QStringLiteral("<"), this, [this] { showPage(currentPage() - 1); });
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("SpnPagina"));
    pageBox_->setMinimum(1);
    bar->addWidget(pageBox_);
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    pageCount_ = new QLabel(bar);
    pageCount_->setObjectName(QStringLiteral("LblPaginas"));
    bar->addWidget(pageCount_);
    addCommand(bar, QStringLiteral("ActSiguiente"), QStringLiteral(">"), this, [this] { showPage(currentPage() + 1); });
    addCommand(bar, QStringLiteral("ActUltima"), QStringLiteral(">|"), this,
              [this] { showPage(report_.pageCount() - 1); });
    bar->addSeparator();
    addCommand(bar, QStringLiteral("ActAlejar"), QStringLiteral("−"), this, [this] { setZoom(zoom() / 1.25); });
    zoomLabel_ = new QLabel(bar);
    zoomLabel_->setObjectName(QStringLiteral("LblZoom"));
    bar->addWidget(zoomLabel_);
    addCommand(bar, QStringLiteral("ActAcercar"), QStringLiteral("+"), this, [this] { setZoom(zoom() * 1.25); });
    addCommand(bar, QStringLiteral("ActZoom100"), QStringLiteral("100 %"), this, [this] { setZoom(1.0); });
    addCommand(bar, QStringLiteral("ActAnchoPagina"), QStringLiteral("Ancho de página"), this,
              [this] { fitPageWidth(); });
    addCommand(bar, QStringLiteral("ActPaginaCompleta"), QStringLiteral("Página completa"), this,
              [this] { fitWholePage(); });
    bar->addSeparator();
    addCommand(bar, QStringLiteral("ActCerrar"), QStringLiteral("Cerrar"), this, [this] { close(); });
}

void PreviewWindow::setReport(PreparedReport report, const QString& title)
{
    report_ = std::move(report);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Vista previa") : QStringLiteral("Vista previa - ") + title);
    view_->setReport(&report_);
    updatePageControls();
    applyZoomMode();
}

void PreviewWindow::setOptions(const PreviewOptions& options)
{
    options_ = options;
    auto* button = findChild<QToolButton*>(QStringLiteral("BtnExportar"));
    QMenu* menu = button->menu();
    menu->clear();
    for (const Exporter* e : options_.exporters) {
        QAction* a = menu->addAction(e->title());
        connect(a, &QAction::triggered, this, [this, e] { zorvik::Application::guarded([&] { exportWith(e); }); });
    }
    button->setEnabled(!options_.exporters.empty());
    applyZoomMode();
}

int PreviewWindow::currentPage() const
{
    return view_->page();
}

void PreviewWindow::showPage(int page)
{
    if (page < 0 || page >= report_.pageCount())
        return;
    view_->setPage(page);
    updatePageControls();
}

double PreviewWindow::zoom() const
{
    return view_->zoom();
}

void PreviewWindow::setZoom(double factor)
{
    view_->setZoom(factor);
    zoomLabel_->setText(QStringLiteral("%1 %").arg(qRound(view_->zoom() * 100)));
}

void PreviewWindow::fitPageWidth()
{
    setZoom(view_->zoomForWidth(scroll_->viewport()->width()));
}

void PreviewWindow::fitWholePage()
{
    setZoom(view_->zoomForSize(scroll_->viewport()->size()));
}

void PreviewWindow::applyZoomMode()
{
    switch (options_.zoomMode) {
    case PreviewOptions::Zoom::Percent: setZoom(options_.zoomPercent / 100.0); break;
    case PreviewOptions::Zoom::PageWidth: fitPageWidth(); break;
    case PreviewOptions::Zoom::WholePage: fitWholePage(); break;
    }
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (options_.zoomMode != PreviewOptions::Zoom::Percent)
        applyZoomMode();
}

void PreviewWindow::updatePageControls()
{
    const QSignalBlocker block(pageBox_);
    pageBox_->setMaximum(std::max(1, report_.pageCount()));
    pageBox_->setValue(currentPage() + 1);
    pageCount_->setText(QStringLiteral(" de %1 ").arg(report_.pageCount()));
}

void PreviewWindow::printOn(QPrinter& printer) const
{
    if (report_.isEmpty())
        return;
    printer.setFullPage(true);
    QPageLayout layout = printLayoutChosen_ ? printLayout_ : report_.pages.front().setup.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const PagePainter pages;
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), report_.pageCount()) - 1 : report_.pageCount() - 1;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        pages.paintPage(report_, i, painter);
    }
    painter.end();
}

void PreviewWindow::print()
{
    QPrinter printer(options_.printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(options_.printerName),
                     QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    printer.setFromTo(1, std::max(1, report_.pageCount()));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("DlgImprimir"));
    dialog.setMinMax(1, std::max(1, report_.pageCount()));
    if (dialog.exec() == QDialog::Accepted)
        printOn(printer);
}

void PreviewWindow::pageSetup()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(printLayoutChosen_ || report_.isEmpty() ? printLayout_
                                                                  : report_.pages.front().setup.pageLayout());
    QPageSetupDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("DlgConfigurarPagina"));
    if (dialog.exec() == QDialog::Accepted) {
        printLayout_ = printer.pageLayout();
        printLayoutChosen_ = true;
    }
}

bool PreviewWindow::exportTo(const Exporter& exporter, const QString& path)
{
    const ExportResult result = exporter.exportReport(report_, path);
    if (!result.ok)
        zorvik::Application::instance().showMessage(zorvik::MessageKind::Error, result.error);
    return result.ok;
}

void PreviewWindow::exportWith(const Exporter* exporter)
{
    QString path = QFileDialog::getSaveFileName(this, exporter->title(), QString(), exporter->fileFilter());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + exporter->defaultSuffix();
    exportTo(*exporter, path);
}

} // namespace zreport
