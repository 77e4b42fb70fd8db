/*
 * Shows prepared pages in a window with page, zoom, search, outline, print, export and archive
 * commands. setReport moves the pages into report_, and the view and thumbnails get a pointer to
 * that member, so a later report replaces its content in place. A change of page goes through
 * showPage, which brings the spin box, marks and thumbnails into step. A change of zoom ends in
 * applyZoom, while zoomMode_ remembers whether a fit must be made again on resize. hits_ holds
 * indexes into the pages of report_, so the search must be repeated whenever those change.
 */
#include "reports/view/PreviewWindow.h"

#include "components/Application.h"
#include "controls/WindowPlacement.h"
#include "reports/core/Exporter.h"
#include "reports/core/PageArchive.h"
#include "reports/core/PagePainter.h"
#include "reports/view/Commands.h"
#include "reports/view/FileChoice.h"
#include "reports/view/FindBar.h"
#include "reports/view/OutlinePanel.h"
#include "reports/view/PageProgress.h"
#include "reports/view/PageView.h"
#include "reports/view/Thumbnails.h"
#include "reports/view/ZoomSteps.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace zreport {

namespace {

const QString kPagesFilter = QStringLiteral("Páginas de reporte guardadas (*.zpg)");
const QString kPagesSuffix = QStringLiteral("zpg");

// A name that has a suffix keeps it, even a foreign one: "informe" becomes "informe.zpg", but
// "informe.v2" stays as it is.
QString withSuffix(const QString& path, const QString& suffix)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

} // namespace

PreviewWindow::PreviewWindow(QWidget* parent)
    : QMainWindow(parent),
      scroll_(new QScrollArea(this)),
      view_(new PageView)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    // Closing hides the window without deleting it, so the report, zoom and search are still there
    // when it is shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    scroll_->setObjectName(QStringLiteral("PreviewScroll"));
    scroll_->setWidget(view_); // the scroll area owns the view
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    setCentralWidget(scroll_);
    connect(view_, &PageView::zoomStepRequested, this,
            [this](int direction) { setZoom(direction > 0 ? zoomsteps::larger(zoom()) : zoomsteps::smaller(zoom())); });
    // The panels come first, since buildToolBar asks both docks for their toggle actions.
    // buildToolBar in turn creates the spin box, zoom box and find bar, which the other methods
    // use without a null check.
    buildPanels();
    buildToolBar();
    zorvik::placement::keep(*this, QStringLiteral("VistaPrevia"), {1100, 1000});
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildPanels()
{
    outline_ = new OutlinePanel(this);
    thumbnails_ = new Thumbnails(this);
    addDockWidget(Qt::LeftDockWidgetArea, outline_);
    addDockWidget(Qt::LeftDockWidgetArea, thumbnails_);
    splitDockWidget(outline_, thumbnails_, Qt::Vertical);
    // Both docks share one column, so the width given to the outline is the thumbnails' width too.
    resizeDocks({outline_}, {260}, Qt::Horizontal);
    connect(outline_, &OutlinePanel::entryChosen, this, &PreviewWindow::showOutlineEntry);
    connect(thumbnails_, &Thumbnails::pageChosen, this, &PreviewWindow::showPage);
}

void PreviewWindow::buildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Vista previa"));
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setMovable(false);
    addCommand(
        bar,
        {QStringLiteral("ActImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), QKeySequence::Print},
        [this] { print(); });
    addCommand(bar,
               {QStringLiteral("ActConfigurarPagina"), QStringLiteral("Configurar página"),
                QStringLiteral("Configurar la página para imprimir"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
               [this] { pageSetup(); });
    addCommand(bar,
               {QStringLiteral("ActAbrir"), QStringLiteral("Abrir"), QStringLiteral("Abrir páginas guardadas"),
                QKeySequence::Open},
               [this] { loadWithDialog(); });
    addCommand(bar,
               {QStringLiteral("ActGuardar"), QStringLiteral("Guardar"),
                QStringLiteral("Guardar las páginas en un archivo"), QKeySequence::Save},
               [this] { saveWithDialog(); });
    editAction_ = addCommand(bar,
                             {QStringLiteral("ActEditarDiseno"), QStringLiteral("Editar diseño"),
                              QStringLiteral("Editar el diseño del reporte"), QKeySequence(Qt::CTRL | Qt::Key_D)},
                             [this] {
                                 // An empty std::function throws when called, so the handler is
                                 // tested first; setEditHandler shows the button once there is
                                 // one.
                                 if (edit_)
                                     edit_();
                             });
    editAction_->setVisible(false);

    auto* exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("BtnExportar"));
    exportButton->setText(QStringLiteral("Exportar"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setMenu(new QMenu(exportButton));
    exportButton->menu()->setObjectName(QStringLiteral("MnuExportar"));
    const Command exportCommand{QStringLiteral("ActExportar"),
                                {},
                                QStringLiteral("Exportar a otro formato"),
                                QKeySequence(Qt::CTRL | Qt::Key_E)};
    exportButton->setToolTip(tooltipWithShortcut(exportCommand.description, exportCommand.keys));
    bar->addWidget(exportButton);
    // The action belongs to the window, not to the bar, so the key adds no second button next to
    // exportButton. It stays enabled when setOptions gets no exporters and disables the button,
    // hence the test.
    addCommand(this, exportCommand, [exportButton] {
        if (exportButton->isEnabled())
            exportButton->showMenu();
    });
    bar->addSeparator();

    addCommand(
        bar,
        {QStringLiteral("ActBuscar"), QStringLiteral("Buscar"), QStringLiteral("Buscar un texto"), QKeySequence::Find},
        [this] { openFind(); });
    for (QAction* toggle : {outline_->toggleViewAction(), thumbnails_->toggleViewAction()}) {
        const bool isOutline = toggle == outline_->toggleViewAction();
        // This gives the toggle the name and tooltip that giveTitleBar copies below, so the two
        // calls cannot change places.
        describe(toggle, {isOutline ? QStringLiteral("ActIndice") : QStringLiteral("ActMiniaturas"),
                          isOutline ? QStringLiteral("Índice") : QStringLiteral("Miniaturas"),
                          isOutline ? QStringLiteral("Mostrar u ocultar el índice de bloques")
                                    : QStringLiteral("Mostrar u ocultar las miniaturas de las páginas"),
                          isOutline ? QKeySequence(Qt::Key_F9) : QKeySequence(Qt::Key_F10)});
        bar->addAction(toggle);
        giveTitleBar(isOutline ? static_cast<QDockWidget*>(outline_) : thumbnails_, toggle);
    }
    // Pages and zoom on a row of their own, so that every button shows.
    addToolBarBreak();
    // Kept because bar is reused for the second row; the loop that sets the focus policy needs
    // both.
    QToolBar* const commands = bar;
    bar = addToolBar(QStringLiteral("Páginas y zoom"));
    bar->setObjectName(QStringLiteral("NavigationToolBar"));
    bar->setMovable(false);

    addCommand(bar,
               {QStringLiteral("ActPrimera"), QStringLiteral("|<"), QStringLiteral("Primera página"),
                QKeySequence(Qt::CTRL | Qt::Key_Home)},
               [this] { showPage(0); });
    addCommand(bar,
               {QStringLiteral("ActAnterior"), QStringLiteral("<"), QStringLiteral("Página anterior"),
                QKeySequence(Qt::Key_PageUp)},
               [this] { showPage(currentPage() - 1); });
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("SpnPagina"));
    pageBox_->setMinimum(1);
    const Command goTo{
        QStringLiteral("ActIrAPagina"), {}, QStringLiteral("Ir a la página"), QKeySequence(Qt::CTRL | Qt::Key_G)};
    pageBox_->setToolTip(tooltipWithShortcut(goTo.description, goTo.keys));
    bar->addWidget(pageBox_);
    // The key only moves the focus to the box and selects its number; the page changes when the
    // value does.
    addCommand(this, goTo, [this] {
        pageBox_->setFocus(Qt::ShortcutFocusReason);
        pageBox_->selectAll();
    });
    // The box counts from 1 and showPage from 0. updatePageControls blocks this signal while it
    // writes the box, so what arrives here is a change made in the box itself.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    pageCount_ = new QLabel(bar);
    pageCount_->setObjectName(QStringLiteral("LblPaginas"));
    bar->addWidget(pageCount_);
    addCommand(bar,
               {QStringLiteral("ActSiguiente"), QStringLiteral(">"), QStringLiteral("Página siguiente"),
                QKeySequence(Qt::Key_PageDown)},
               [this] { showPage(currentPage() + 1); });
    addCommand(bar,
               {QStringLiteral("ActUltima"), QStringLiteral(">|"), QStringLiteral("Última página"),
                QKeySequence(Qt::CTRL | Qt::Key_End)},
               [this] { showPage(report_.pageCount() - 1); });
    bar->addSeparator();

    addCommand(bar, {QStringLiteral("ActAlejar"), QStringLiteral("−"), QStringLiteral("Alejar"), QKeySequence::ZoomOut},
               [this] { setZoom(zoomsteps::smaller(zoom())); });
    buildZoomBox(bar);
    addCommand(bar,
               {QStringLiteral("ActAcercar"), QStringLiteral("+"), QStringLiteral("Acercar"), QKeySequence::ZoomIn},
               [this] { setZoom(zoomsteps::larger(zoom())); });
    // The real size is a step of the zoom box; its key works everywhere.
    addCommand(this,
               {QStringLiteral("ActZoom100"), QStringLiteral("100 %"), QStringLiteral("Tamaño real"),
                QKeySequence(Qt::CTRL | Qt::Key_0)},
               [this] { setZoom(1.0); });
    addCommand(bar,
               {QStringLiteral("ActAnchoPagina"), QStringLiteral("Ancho de página"),
                QStringLiteral("Ajustar al ancho de la página"), QKeySequence(Qt::CTRL | Qt::Key_2)},
               [this] { fitPageWidth(); });
    addCommand(bar,
               {QStringLiteral("ActPaginaCompleta"), QStringLiteral("Página completa"),
                QStringLiteral("Ver la página completa"), QKeySequence(Qt::CTRL | Qt::Key_1)},
               [this] { fitWholePage(); });
    bar->addSeparator();
    addCommand(bar,
               {QStringLiteral("ActCerrar"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar la vista previa"),
                QKeySequence(Qt::CTRL | Qt::Key_W)},
               [this] { close(); });
    // Tab reaches every button, not only the shortcuts.
    for (QToolBar* b : {commands, bar})
        for (QAction* a : b->actions())
            if (QWidget* w = b->widgetForAction(a))
                w->setFocusPolicy(Qt::TabFocus);

    // Next and previous hit work with the bar closed too (they open it).
    QAction* previous = addCommand(this,
                                   {QStringLiteral("ActBuscarAnterior"), QStringLiteral("▲"),
                                    QStringLiteral("Coincidencia anterior"), QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                                   [this] { findStep(false); });
    QAction* next = addCommand(this,
                               {QStringLiteral("ActBuscarSiguiente"), QStringLiteral("▼"),
                                QStringLiteral("Coincidencia siguiente"), QKeySequence(Qt::Key_F3)},
                               [this] { findStep(true); });
    findBar_ = new FindBar(previous, next, this);
    addToolBar(Qt::BottomToolBarArea, findBar_);
    findBar_->hide();
    // A search typed in the bar does not pass through addCommand, so it brings its own guard.
    connect(findBar_, &FindBar::textChanged, this,
            [this](const QString& text) { zorvik::Application::guarded([&] { searchFor(text); }); });
    // Searching for an empty text also empties needle_, so that a later setReport does not bring
    // the old search back.
    connect(findBar_, &FindBar::closed, this, [this] {
        searchFor(QString());
        view_->setFocus();
    });
}

// Replaces the pages and brings the window into step with them. The order matters: the view needs
// the new report before the page controls read its page and before a fit asks it for a zoom. The
// search runs last, because the old hits_ index into pages that are gone, and because scrolling to
// a hit needs the view at its final zoom.
void PreviewWindow::setReport(PreparedReport report, const QString& title)
{
    report_ = std::move(report);
    title_ = title;
    setWindowTitle(title.isEmpty() ? QStringLiteral("Vista previa") : QStringLiteral("Vista previa - ") + title);
    view_->setReport(&report_);
    outline_->setOutline(report_.outline);
    thumbnails_->setReport(&report_);
    updatePageControls();
    // The zoom the user chose stays; a fit is made again for the new pages.
    if (zoomMode_ != PreviewOptions::Zoom::Percent)
        applyZoomMode();
    searchFor(needle_);
}

// Takes the options whole and applies the zoom they ask for, which replaces one the user chose
// before. The exporters are held as plain pointers, in options_ and in the lambdas of the menu, so
// they must outlive their use here.
void PreviewWindow::setOptions(const PreviewOptions& options)
{
    options_ = options;
    zoomMode_ = options.zoomMode;
    auto* button = findChild<QToolButton*>(QStringLiteral("BtnExportar"));
    QMenu* menu = button->menu();
    // clear() deletes the menu's own actions, and with them the connections that hold exporters of
    // the previous options.
    menu->clear();
    for (const Exporter* e : options_.exporters) {
        QAction* a = menu->addAction(e->title());
        connect(a, &QAction::triggered, this, [this, e] { zorvik::Application::guarded([&] { exportWith(e); }); });
    }
    button->setEnabled(!options_.exporters.empty());
    // The tip names the formats, so that the user knows them before opening the menu.
    QStringList formats;
    // Titles "Texto", "Imagen" and "Tabla" give "texto, imagen o tabla". A single title stands
    // alone, and with none the tip falls back to the general text.
    for (const Exporter* e : options_.exporters)
        formats << e->title().left(1).toLower() + e->title().mid(1);
    const QString offered = formats.size() > 1 ? formats.mid(0, formats.size() - 1).join(QStringLiteral(", ")) +
                                                     QStringLiteral(" o ") + formats.last()
                                               : formats.join(QString());
    button->setToolTip(tooltipWithShortcut(offered.isEmpty() ? QStringLiteral("Exportar a otro formato")
                                                             : QStringLiteral("Exportar a ") + offered,
                                           QKeySequence(Qt::CTRL | Qt::Key_E)));
    applyZoomMode();
}

void PreviewWindow::setEditHandler(std::function<void()> handler)
{
    edit_ = std::move(handler);
    // An empty handler hides the button again.
    editAction_->setVisible(bool(edit_));
}

int PreviewWindow::currentPage() const
{
    return view_->page();
}

// Moves the view to a 0-based page. A page out of range is ignored, so the commands need no check
// of their own: on the first page the previous command asks for -1 and nothing happens, and with
// an empty report the last page is -1 as well. currentHit_ is left alone, which lets findStep
// notice that the user went to another page.
void PreviewWindow::showPage(int page)
{
    if (page < 0 || page >= report_.pageCount())
        return;
    view_->setPage(page);
    updatePageControls();
    updateHighlights();
    thumbnails_->setCurrentPage(page);
}

double PreviewWindow::zoom() const
{
    return view_->zoom();
}

// For a zoom the user picks: it ends a fit, so that resizing the window no longer changes the
// zoom. The fit methods call applyZoom instead, which leaves zoomMode_ as they set it.
void PreviewWindow::setZoom(double factor)
{
    zoomMode_ = PreviewOptions::Zoom::Percent;
    applyZoom(factor);
}

void PreviewWindow::applyZoom(double factor)
{
    view_->setZoom(factor);
    // The text comes from the zoom the view reports back, rounded to a whole percentage (0.873
    // shows "87 %"), and the box emits nothing while it is written.
    const QSignalBlocker quiet(zoomBox_);
    zoomBox_->setEditText(QStringLiteral("%1 %").arg(qRound(view_->zoom() * 100)));
}

// The one zoom control: a percentage chosen from the steps or typed. Wide
// enough for the largest, so that the bar does not move as the zoom changes.
void PreviewWindow::buildZoomBox(QToolBar* bar)
{
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("CmbZoom"));
    zoomBox_->setEditable(true);
    // Typed percentages are not added to the list of steps.
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    for (const int percent : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        zoomBox_->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    zoomBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    zoomBox_->setMinimumContentsLength(QStringLiteral("%1 %").arg(qRound(zoomsteps::kMaximum * 100)).size());
    zoomBox_->setToolTip(QStringLiteral("Zoom: elija un porcentaje o escríbalo (Ctrl+rueda del ratón para cambiarlo)"));
    bar->addWidget(zoomBox_);
    // activated comes on a choice by the user, even of the step chosen last, so 100 % can be
    // picked again after the wheel has changed the zoom.
    connect(zoomBox_, &QComboBox::activated, this,
            [this](int index) { setZoom(zoomBox_->itemData(index).toDouble()); });
    connect(zoomBox_->lineEdit(), &QLineEdit::editingFinished, this, &PreviewWindow::zoomToTypedPercent);
}

// Runs on Enter and also when the box loses the focus. Without the first test, leaving the box
// untouched at a page-width zoom of 0.873 would read "87 %", set 0.87 and end the fit.
void PreviewWindow::zoomToTypedPercent()
{
    QString typed = zoomBox_->currentText();
    if (typed == QStringLiteral("%1 %").arg(qRound(zoom() * 100)))
        return; // what the box shows already: a rounded zoom stays as it is
    typed.remove(QLatin1Char('%'));
    bool ok = false;
    // The Spanish locale takes the comma as decimal sign: "87,5 %" becomes 87.5 and the zoom
    // 0.875. A percentage beyond the range is brought to the nearest limit.
    const double percent = QLocale(QLocale::Spanish).toDouble(typed.trimmed(), &ok);
    if (ok && percent > 0)
        setZoom(std::clamp(percent / 100.0, zoomsteps::kMinimum, zoomsteps::kMaximum));
    else
        applyZoom(zoom()); // the text goes back to the zoom shown
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the preview; the find bar keeps it while it has the focus.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void PreviewWindow::fitPageWidth()
{
    zoomMode_ = PreviewOptions::Zoom::PageWidth;
    // Measured on the viewport, so the frame and any scroll bar visible now are left out.
    applyZoom(view_->zoomForWidth(scroll_->viewport()->width()));
}

void PreviewWindow::fitWholePage()
{
    zoomMode_ = PreviewOptions::Zoom::WholePage;
    applyZoom(view_->zoomForSize(scroll_->viewport()->size()));
}

// Percent goes back to the percentage in the options, not to one the user chose since. That is why
// setReport and resizeEvent call this only for the two fits, while setOptions calls it for any
// mode.
void PreviewWindow::applyZoomMode()
{
    switch (zoomMode_) {
    case PreviewOptions::Zoom::Percent:
        applyZoom(options_.zoomPercent / 100.0);
        break;
    case PreviewOptions::Zoom::PageWidth:
        fitPageWidth();
        break;
    case PreviewOptions::Zoom::WholePage:
        fitWholePage();
        break;
    }
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (zoomMode_ != PreviewOptions::Zoom::Percent)
        applyZoomMode();
}

void PreviewWindow::updatePageControls()
{
    // Without the blocker, lowering the maximum from 10 to 4 while the box shows 10 would make it
    // emit valueChanged and call showPage(3) halfway through the update. An empty report keeps the
    // maximum at 1, the box's minimum, while the label says 0.
    const QSignalBlocker block(pageBox_);
    pageBox_->setMaximum(std::max(1, report_.pageCount()));
    pageBox_->setValue(currentPage() + 1);
    pageCount_->setText(QStringLiteral(" de %1 ").arg(report_.pageCount()));
}

void PreviewWindow::openFind()
{
    findBar_->open();
}

void PreviewWindow::searchFor(const QString& text)
{
    needle_ = text;
    // The hits must come in SearchHit order, page first, because the binary searches here, in
    // findStep and in updateHighlights rely on it.
    hits_ = PageSearch(report_, text).allHits();
    currentHit_ = -1;
    // The first hit from the page shown on, as a reader expects.
    const auto from = std::lower_bound(hits_.begin(), hits_.end(), SearchHit{currentPage(), 0, 0, 0, 0});
    if (!hits_.empty())
        showHit(from == hits_.end() ? 0 : int(from - hits_.begin()));
    else
        updateHighlights();
}

void PreviewWindow::findStep(bool forward)
{
    if (findBar_->isHidden() || needle_.isEmpty()) {
        openFind();
        return;
    }
    if (hits_.empty())
        return;
    const int count = int(hits_.size());
    const int page = currentPage();
    // Stepping wraps at both ends. Adding count - 1 instead of subtracting 1 keeps the value from
    // going below zero: with 5 hits, one back from 0 gives (0 + 4) % 5 = 4.
    if (currentHit_ >= 0 && hits_[std::size_t(currentHit_)].page == page) {
        showHit((currentHit_ + (forward ? 1 : count - 1)) % count);
        return;
    }
    // The user went to another page: the next hit from there.
    if (forward) {
        // With hits on pages 0, 0 and 3 and page 1 shown, this finds index 2, the hit on page 3. A
        // hit on the shown page itself would be taken first.
        const auto it = std::lower_bound(hits_.begin(), hits_.end(), SearchHit{page, 0, 0, 0, 0});
        showHit(it == hits_.end() ? 0 : int(it - hits_.begin()));
    } else {
        // Looking for the start of the following page and going one back gives the last hit on or
        // before the page shown: for the same three hits, 2 - 1 = 1, the second hit on page 0.
        // With none there, the last hit of the report is taken.
        const auto it = std::lower_bound(hits_.begin(), hits_.end(), SearchHit{page + 1, 0, 0, 0, 0});
        showHit(it == hits_.begin() ? count - 1 : int(it - hits_.begin()) - 1);
    }
}

// index must be valid in hits_, so callers check for an empty list first. currentHit_ is set
// before showPage, because showPage calls updateHighlights, which marks the current hit and writes
// the count.
void PreviewWindow::showHit(int index)
{
    currentHit_ = index;
    const SearchHit& hit = hits_[std::size_t(index)];
    showPage(hit.page);
    // The hit's page and item numbers are used without a check, so hits_ must come from the report
    // now held.
    const QRectF mm = hitRectMm(report_.pages[std::size_t(hit.page)].items[std::size_t(hit.item)], hit);
    const QPointF centre = view_->toWidget(mm.center());
    // Scrolls only as far as needed to bring the middle of the hit into sight, with a margin of 80
    // pixels.
    scroll_->ensureVisible(int(centre.x()), int(centre.y()), 80, 80);
}

// currentHit_ counts over the whole report, current over the marks of this page. With hits on
// pages 0, 2, 2 and 5 and page 2 shown, first and last enclose indexes 1 and 2, and a currentHit_
// of 2 makes current 1. If the current hit lies on another page, current stays -1, but the bar
// still gets its place in the whole list.
void PreviewWindow::updateHighlights()
{
    const int page = currentPage();
    const auto first = std::lower_bound(hits_.begin(), hits_.end(), SearchHit{page, 0, 0, 0, 0});
    const auto last = std::lower_bound(first, hits_.end(), SearchHit{page + 1, 0, 0, 0, 0});
    std::vector<QRectF> rects;
    int current = -1;
    for (auto it = first; it != last; ++it) {
        if (currentHit_ == int(it - hits_.begin()))
            current = int(rects.size());
        rects.push_back(hitRectMm(report_.pages[std::size_t(page)].items[std::size_t(it->item)], *it));
    }
    view_->setHighlights(std::move(rects), current);
    findBar_->showCount(currentHit_, int(hits_.size()));
}

void PreviewWindow::showOutlineEntry(int page, double topMm)
{
    showPage(page);
    // Puts the top of the block at the top edge of the viewport. Near the foot of a page the
    // scroll bar stops at its maximum, and the block shows lower down.
    scroll_->verticalScrollBar()->setValue(int(view_->toWidget(QPointF(0.0, topMm)).y()));
}

// Paints the printer's page range, with one progress step before each page; a null progress means
// no count and no cancelling. The layout set here replaces the one a print dialog left on the
// printer: it is the one from pageSetup if there is one, else that of the report's first page,
// used for the whole job.
void PreviewWindow::printOn(QPrinter& printer, ExportProgress* progress) const
{
    if (report_.isEmpty())
        return;
    printer.setFullPage(true);
    QPageLayout layout = printLayoutChosen_ ? printLayout_ : report_.pages.front().setup.pageLayout();
    // setPageLayout replaces the mode as well, so the copy must be in full page mode too. The
    // origin is then the corner of the paper, not of its printable area.
    layout.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const PagePainter pages;
    // The printer counts from 1, with 0 for no range. From 3 to 7 gives indexes 2 to 6, and the
    // steps run from 1 of 5 to 5 of 5; a range beyond the report ends at its last page.
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), report_.pageCount()) - 1 : report_.pageCount() - 1;
    for (int i = from; i <= to; ++i) {
        if (progress && !progress->step(i - from + 1, to - from + 1)) {
            // Nothing of the job goes out; a printer to a file cannot abort,
            // so the part written goes.
            if (!printer.abort()) {
                // The painter ends before the file is removed, since ending it still writes to the
                // file and closes it.
                painter.end();
                if (!printer.outputFileName().isEmpty())
                    QFile::remove(printer.outputFileName());
            }
            return;
        }
        // begin() has opened the first page already; a newPage() for it would put out a blank
        // sheet.
        if (i > from)
            printer.newPage();
        pages.paintPage(report_, i, painter);
    }
    painter.end();
}

void PreviewWindow::print()
{
    QPrinter printer(options_.printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(options_.printerName),
                     QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // An empty report still gets the range 1 to 1, since 0 would mean that no range is set.
    printer.setFromTo(1, std::max(1, report_.pageCount()));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("DlgImprimir"));
    dialog.setMinMax(1, std::max(1, report_.pageCount()));
    if (dialog.exec() == QDialog::Accepted) {
        // Counts the chosen pages, so that a short range of a long report can stay below the limit
        // for showing progress: 3 to 7 is 7 - 3 + 1 = 5 pages. No range means the whole report.
        const int pages =
            printer.toPage() > 0 ? printer.toPage() - std::max(1, printer.fromPage()) + 1 : report_.pageCount();
        PageProgress shown(this, QStringLiteral("DlgProgresoImprimir"), windowTitle(), QStringLiteral("Imprimiendo"),
                           pages, options_.progressAbovePages);
        printOn(printer, &shown.progress());
    }
}

void PreviewWindow::pageSetup()
{
    QPrinter printer(QPrinter::HighResolution);
    // The dialog opens with the layout chosen last, or the first time with that of the first page.
    // An empty report has no first page to ask, so printLayout_ serves then too.
    printer.setPageLayout(printLayoutChosen_ || report_.isEmpty() ? printLayout_
                                                                  : report_.pages.front().setup.pageLayout());
    QPageSetupDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("DlgConfigurarPagina"));
    if (dialog.exec() == QDialog::Accepted) {
        printLayout_ = printer.pageLayout();
        // From here on printOn uses this layout, also for a report set later, since setReport does
        // not reset it.
        printLayoutChosen_ = true;
    }
}

bool PreviewWindow::exportTo(const Exporter& exporter, const QString& path)
{
    PageProgress shown(this, QStringLiteral("DlgProgresoExportar"), exporter.title(), QStringLiteral("Exportando"),
                       report_.pageCount(), options_.progressAbovePages);
    const ExportResult result = exporter.exportReport(report_, path, shown.progress());
    // A cancelled export gives false without a message, because the user asked for it; a failed
    // one shows the exporter's error.
    if (result.cancelled)
        return false;
    if (!result.ok)
        zorvik::Application::instance().showMessage(zorvik::MessageKind::Error, result.error);
    return result.ok;
}

void PreviewWindow::exportWith(const Exporter* exporter)
{
    const QString suffix = exporter->defaultSuffix();
    const QString path = chooseFileToSave(
        this, {QStringLiteral("DlgExportar"), exporter->title(), exporter->fileFilter(), suffix,
               options_.exportName.isEmpty() ? QString() : options_.exportName + QLatin1Char('.') + suffix});
    if (!path.isEmpty())
        exportTo(*exporter, withSuffix(path, exporter->defaultSuffix()));
}

bool PreviewWindow::savePages(const QString& path)
{
    QString error;
    // title_ is saved, not the window title, so the file name that loadPages adds to the window
    // title does not get into the archive.
    if (PageArchive::save(report_, title_, path, &error))
        return true;
    zorvik::Application::instance().showMessage(zorvik::MessageKind::Error, error);
    return false;
}

bool PreviewWindow::loadPages(const QString& path)
{
    PageArchive::Loaded loaded = PageArchive::load(path);
    // A file that cannot be loaded leaves the pages shown as they were, since setReport runs only
    // after this test.
    if (!loaded.ok) {
        zorvik::Application::instance().showMessage(zorvik::MessageKind::Error, loaded.error);
        return false;
    }
    setReport(std::move(loaded.report), loaded.title);
    // The title names the file the pages came from.
    setWindowTitle(QStringLiteral("%1 (%2)").arg(windowTitle(), QFileInfo(path).fileName()));
    return true;
}

void PreviewWindow::saveWithDialog()
{
    if (const QString path = chooseFileToSave(
            this,
            {QStringLiteral("DlgGuardarPaginas"), QStringLiteral("Guardar páginas"), kPagesFilter, kPagesSuffix,
             options_.exportName.isEmpty() ? QString() : options_.exportName + QLatin1Char('.') + kPagesSuffix});
        !path.isEmpty())
        savePages(withSuffix(path, kPagesSuffix));
}

void PreviewWindow::loadWithDialog()
{
    // An empty path means that nothing was chosen, and the current pages stay.
    if (const QString path = chooseFileToOpen(this, {QStringLiteral("DlgAbrirPaginas"),
                                                     QStringLiteral("Abrir páginas guardadas"),
                                                     kPagesFilter,
                                                     kPagesSuffix,
                                                     {}});
        !path.isEmpty())
        loadPages(path);
}

} // namespace zreport
