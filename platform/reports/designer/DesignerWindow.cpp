/*
 * Joins the design sheet, its rulers, the tree of bands and objects and the property panel around
 * one DesignDocument, which holds the layout, the selection and the undo stack. Commands alter the
 * layout through the document's change() or replace(), and its signals come back here to refill
 * the tree, move the rulers' marks and mark the title as modified. A click in the tree goes the
 * same way: it sets the document's selection, and the tree and rulers then follow that. Keeping,
 * restoring and previewing a layout are left to handlers set from outside after construction;
 * without them save() shows an error, while restoreBuiltIn() and preview() just return false.
 */
#include "reports/designer/DesignerWindow.h"

#include "components/Application.h"
#include "controls/WindowPlacement.h"
#include "reports/core/ReportDefinition.h"
#include "reports/core/TemplateCheck.h"
#include "reports/core/TemplateFile.h"
#include "reports/designer/DesignCanvas.h"
#include "reports/designer/DesignDocument.h"
#include "reports/designer/PropertyPanel.h"
#include "reports/designer/Ruler.h"
#include "reports/view/Commands.h"
#include "reports/view/FileChoice.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QGridLayout>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

namespace zreport {

namespace {

using zorvik::Application;
using zorvik::MessageKind;

const QString kFilter = QStringLiteral("Diseños de reporte (*.zrd)");

void showError(const QString& text)
{
    Application::instance().showMessage(MessageKind::Error, text);
}

// True means the user agreed; callers stop without changing anything on false.
bool ask(const QString& question)
{
    return Application::instance().showMessage(MessageKind::Confirmation, question);
}

// The word shown after an object's name in the tree. The switch has no default, so a compiler that
// warns about unhandled enumerators points here when ObjectKind grows; until a case is added, such
// a kind shows an empty word.
QString kindWord(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("texto");
    case ObjectKind::Picture:
        return QStringLiteral("imagen");
    case ObjectKind::Line:
        return QStringLiteral("línea");
    }
    return {};
}

// The template commands' files.
FileChoice templateFile(bool saving)
{
    // Only the dialog's name and title depend on the direction. Filter and suffix are shared, so
    // the open dialog lists what the save dialog writes.
    return {saving ? QStringLiteral("DlgGuardarDiseno") : QStringLiteral("DlgAbrirDiseno"),
            saving ? QStringLiteral("Guardar el diseño en un archivo") : QStringLiteral("Abrir un diseño"),
            kFilter,
            QLatin1String(templatefile::kSuffix),
            {}};
}

} // namespace

// Builds from the centre outwards: rulers and sheet, signal connections, tree, properties, then
// commands. The document is created first because the canvas, the panel and the connections all
// refer to it.
DesignerWindow::DesignerWindow(const ReportDefinition& definition, ReportTemplate layout, QWidget* parent)
    : QMainWindow(parent),
      document_(std::make_unique<DesignDocument>(definition, std::move(layout)))
{
    // Lengths read with a decimal comma everywhere in the window, as its
    // status bar words them.
    setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    setObjectName(QStringLiteral("DisenadorReporte"));
    // Closing only hides the window; whoever created it still owns it and can show it again with
    // its document intact.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* centre = new QWidget(this);
    auto* grid = new QGridLayout(centre);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    horizontal_ = new Ruler(Qt::Horizontal, centre);
    vertical_ = new Ruler(Qt::Vertical, centre);
    scroll_ = new QScrollArea(centre);
    scroll_->setObjectName(QStringLiteral("DisenoScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setBackgroundRole(QPalette::Dark);
    // The sheet stays at the top left corner even when it is smaller than the viewport, next to
    // where the rulers begin.
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canvas_ = new DesignCanvas(*document_);
    scroll_->setWidget(canvas_); // the scroll area owns the canvas
    auto* corner = new QWidget(centre);
    // Fills the square where the two rulers meet, as wide as the vertical one and as high as the
    // horizontal one.
    corner->setFixedSize(vertical_->sizeHint().width(), horizontal_->sizeHint().height());
    grid->addWidget(corner, 0, 0);
    grid->addWidget(horizontal_, 0, 1);
    grid->addWidget(vertical_, 1, 0);
    grid->addWidget(scroll_, 1, 1);
    setCentralWidget(centre);

    connect(canvas_, &DesignCanvas::geometryChanged, this, &DesignerWindow::updateRulers);
    // Scrolling moves the canvas without changing its size or scale, so geometryChanged does not
    // cover it and the rulers need the scroll bars' signals too.
    for (QScrollBar* bar : {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &DesignerWindow::updateRulers);
    // These handlers use tree_ without testing it, so nothing may change the document or its
    // selection between here and buildTree().
    connect(document_.get(), &DesignDocument::selectionChanged, this, [this] {
        updateRulers();
        selectInTree();
    });
    connect(document_.get(), &DesignDocument::changed, this, &DesignerWindow::fillTree);
    connect(&document_->undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);

    buildTree();
    auto* propertiesDock = new QDockWidget(QStringLiteral("Propiedades"), this);
    propertiesDock->setObjectName(QStringLiteral("DockPropiedades"));
    // Movable but neither closable nor floatable: there is no command that would bring a closed
    // dock back. The tree's dock follows the same rule.
    propertiesDock->setFeatures(QDockWidget::DockWidgetMovable);
    auto* propertiesScroll = new QScrollArea(propertiesDock);
    // The panel stretches to the dock's width. The canvas's scroll area leaves this off, because
    // the sheet's size comes from its zoom and not from the room available.
    propertiesScroll->setWidgetResizable(true);
    properties_ = new PropertyPanel(*document_);
    propertiesScroll->setWidget(properties_);
    propertiesDock->setWidget(propertiesScroll);
    addDockWidget(Qt::RightDockWidgetArea, propertiesDock);
    resizeDocks({propertiesDock}, {390}, Qt::Horizontal);

    buildCommands();
    statusBar()->showMessage(QStringLiteral("Flechas: mover 0,1 cm · Mayús+flechas: cambiar el tamaño · "
                                            "arrastre el borde inferior de una banda para cambiar su alto"));
    // cleanChanged fires only when the state changes, so the first title has to be set by hand.
    updateTitle();
    zorvik::placement::keep(*this, QStringLiteral("Disenador"), {1280, 900});
    // The arrow keys work on the sheet as soon as the window opens.
    canvas_->setFocus();
}

// Defined here, where DesignDocument is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
DesignerWindow::~DesignerWindow() = default;

void DesignerWindow::buildCommands()
{
    QToolBar* bar = addToolBar(QStringLiteral("Diseño"));
    bar->setObjectName(QStringLiteral("DisenoToolBar"));
    bar->setMovable(false);
    addCommand(bar,
               {QStringLiteral("ActGuardarDiseno"), QStringLiteral("Guardar"),
                QStringLiteral("Guardar el diseño para todos los usuarios de la empresa"), QKeySequence::Save},
               [this] { save(); });
    previewAction_ =
        addCommand(bar,
                   {QStringLiteral("ActVistaPreviaDiseno"), QStringLiteral("Vista previa"),
                    QStringLiteral("Ver e imprimir las páginas con este diseño"), QKeySequence(Qt::Key_F5)},
                   [this] { preview(); });
    // Hidden until setPreviewHandler() provides something to call.
    previewAction_->setVisible(false);
    // A reference to the stack inside the document, not to a local object, so the lambdas below
    // may keep it after this method returns.
    QUndoStack& steps = document_->undoStack();
    QAction* undo = addCommand(bar,
                               {QStringLiteral("ActDeshacer"), QStringLiteral("Deshacer"),
                                QStringLiteral("Deshacer el último cambio"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
                               [&steps] { steps.undo(); });
    QAction* redo = addCommand(bar,
                               {QStringLiteral("ActRehacer"), QStringLiteral("Rehacer"),
                                QStringLiteral("Rehacer el cambio deshecho"), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                               [&steps] { steps.redo(); });
    // A new stack has nothing to undo or redo, and canUndoChanged and canRedoChanged report only
    // later changes, so the starting state is set here.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(&steps, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&steps, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // What the next undo or redo does, in the tooltip.
    connect(&steps, &QUndoStack::indexChanged, this, [undo, redo, &steps] {
        // undoText() is the description given to change() or replace(). After deleting an object
        // called Texto1 the tooltip reads "Deshacer: Borrar Texto1", followed by the shortcut;
        // with nothing left to undo it returns to the general wording.
        undo->setToolTip(tooltipWithShortcut(steps.canUndo() ? QStringLiteral("Deshacer: ") + steps.undoText()
                                                             : QStringLiteral("Deshacer el último cambio"),
                                             undo->shortcut()));
        redo->setToolTip(tooltipWithShortcut(steps.canRedo() ? QStringLiteral("Rehacer: ") + steps.redoText()
                                                             : QStringLiteral("Rehacer el cambio deshecho"),
                                             redo->shortcut()));
    });
    bar->addSeparator();
    addCommand(bar,
               {QStringLiteral("ActNuevoTexto"), QStringLiteral("Texto"), QStringLiteral("Agregar un texto a la banda"),
                QKeySequence(Qt::CTRL | Qt::Key_T)},
               [this] { addObject(ObjectKind::Text); });
    addCommand(bar,
               {QStringLiteral("ActNuevaLinea"), QStringLiteral("Línea"),
                QStringLiteral("Agregar una línea a la banda"), QKeySequence(Qt::CTRL | Qt::Key_L)},
               [this] { addObject(ObjectKind::Line); });
    addCommand(bar,
               {QStringLiteral("ActNuevaImagen"), QStringLiteral("Imagen"),
                QStringLiteral("Agregar una imagen a la banda"), QKeySequence(Qt::CTRL | Qt::Key_M)},
               [this] { addObject(ObjectKind::Picture); });
    addCommand(bar,
               {QStringLiteral("ActBorrarObjeto"), QStringLiteral("Borrar"),
                QStringLiteral("Borrar el objeto seleccionado"), QKeySequence::Delete},
               [this] { deleteSelected(); });
    bar->addSeparator();
    addCommand(bar,
               {QStringLiteral("ActAbrirDiseno"), QStringLiteral("Abrir archivo"),
                QStringLiteral("Cargar un diseño desde un archivo"), QKeySequence::Open},
               [this] {
                   // An empty path means no file was chosen, and the command ends without touching
                   // the layout.
                   if (const QString path = chooseFileToOpen(this, templateFile(false)); !path.isEmpty())
                       loadFile(path);
               });
    addCommand(bar,
               {QStringLiteral("ActGuardarArchivoDiseno"), QStringLiteral("Guardar en archivo"),
                QStringLiteral("Guardar el diseño en un archivo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
               [this] {
                   if (const QString path = chooseFileToSave(this, templateFile(true)); !path.isEmpty())
                       saveFile(path);
               });
    addCommand(bar,
               {QStringLiteral("ActRestablecerDiseno"), QStringLiteral("Restablecer diseño"),
                QStringLiteral("Volver al diseño original del reporte"), QKeySequence(Qt::CTRL | Qt::Key_R)},
               [this] { restoreBuiltIn(); });
    bar->addSeparator();
    // Both zoom commands use the same factor, so one undoes the other: from 1.0 out to 0.8, and
    // 0.8 * 1.25 is 1.0 again.
    addCommand(
        bar, {QStringLiteral("ActAlejarDiseno"), QStringLiteral("−"), QStringLiteral("Alejar"), QKeySequence::ZoomOut},
        [this] { canvas_->setZoom(canvas_->zoom() / 1.25); });
    addCommand(
        bar, {QStringLiteral("ActAcercarDiseno"), QStringLiteral("+"), QStringLiteral("Acercar"), QKeySequence::ZoomIn},
        [this] { canvas_->setZoom(canvas_->zoom() * 1.25); });
    bar->addSeparator();
    addCommand(bar,
               {QStringLiteral("ActCerrarDiseno"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar el diseñador"),
                QKeySequence(Qt::CTRL | Qt::Key_W)},
               [this] { close(); });
    // Buttons take the focus by Tab but not by a click. With a click the focus stays where it was,
    // so after zooming with the mouse the arrow keys still move the object on the sheet.
    for (QAction* a : bar->actions())
        if (QWidget* w = bar->widgetForAction(a))
            w->setFocusPolicy(Qt::TabFocus);
}

// Creates the tree in its dock and fills it for the first time. Later refills come from the
// document's changed signal.
void DesignerWindow::buildTree()
{
    auto* dock = new QDockWidget(QStringLiteral("Bandas y objetos"), this);
    dock->setObjectName(QStringLiteral("DockEstructura"));
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    tree_ = new QTreeWidget(dock);
    tree_->setObjectName(QStringLiteral("ArbolDiseno"));
    tree_->setHeaderHidden(true);
    dock->setWidget(tree_);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    resizeDocks({dock}, {220}, Qt::Horizontal);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // There is no current item when the selection is cleared; the document's selection is then
        // left alone.
        if (!item)
            return;
        // The tree has two levels: an item with a parent is an object and its parent is the band,
        // while an item without one is the band itself, selected with an empty object name.
        QTreeWidgetItem* bandItem = item->parent() ? item->parent() : item;
        document_->select(bandItem->data(0, Qt::UserRole).toString(),
                          item->parent() ? item->data(0, Qt::UserRole).toString() : QString());
    });
    fillTree();
}

// Rebuilds the whole tree from the layout after each change, then puts the selection back from the
// document, since clear() destroys the items that showed it.
void DesignerWindow::fillTree()
{
    // Without this, clearing and refilling would emit currentItemChanged and overwrite the
    // document's selection with whatever item became current on the way.
    const QSignalBlocker block(tree_);
    tree_->clear();
    for (const BandLayout& b : document_->layout().bands) {
        auto* band = new QTreeWidgetItem(tree_, {b.name});
        // The plain name is kept as item data because an object's visible text also carries its
        // kind, as in "Texto1 (texto)", and cannot be used to look it up.
        band->setData(0, Qt::UserRole, b.name);
        for (const ReportObject& o : b.objects) {
            auto* item = new QTreeWidgetItem(band, {QStringLiteral("%1 (%2)").arg(o.name, kindWord(o.kind))});
            item->setData(0, Qt::UserRole, o.name);
        }
    }
    tree_->expandAll();
    selectInTree();
}

// Makes the tree show the document's selection, the reverse of the handler in buildTree().
void DesignerWindow::selectInTree()
{
    // Keeps the two directions from calling each other in a loop. When fillTree() calls this the
    // signals are already blocked, and the inner blocker restores that state rather than
    // unblocking them.
    const QSignalBlocker block(tree_);
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* band = tree_->topLevelItem(i);
        if (band->data(0, Qt::UserRole).toString() != document_->selectedBand())
            continue;
        // The band's own item is the choice when no object is selected or none of its objects has
        // the selected name.
        QTreeWidgetItem* chosen = band;
        for (int j = 0; j < band->childCount(); ++j)
            if (band->child(j)->data(0, Qt::UserRole).toString() == document_->selectedObject())
                chosen = band->child(j);
        tree_->setCurrentItem(chosen);
        return;
    }
    // Reached only when the selected band is not in the tree, for example when no band is
    // selected.
    tree_->setCurrentItem(nullptr);
}

void DesignerWindow::updateRulers()
{
    // Across, the ruler measures as the properties do, from the left margin
    // (outwards into it); down, it counts from the top of the page.
    const QPointF zero(document_->definition().page.printableRectMm().left(), 0.0);
    // The canvas and the rulers sit in different parents, so both positions are taken in this
    // window's coordinates and subtracted. If 0 mm falls at x = 270 in the window and the ruler
    // starts at 250, its origin is 20 px. Scrolled far enough, the origin turns negative, which is
    // valid.
    const QPoint origin = canvas_->mapTo(this, canvas_->toWidget(zero).toPoint());
    const double ppm = canvas_->pixelsPerMm();
    horizontal_->setScale(origin.x() - horizontal_->mapTo(this, QPoint(0, 0)).x(), ppm);
    vertical_->setScale(origin.y() - vertical_->mapTo(this, QPoint(0, 0)).y(), ppm);
    if (const ReportObject* o = document_->object()) {
        // An object's place is kept from the top of its band.
        const double bandTop = document_->bandTopMm(document_->selectedBand());
        // Across, no offset is needed, because the ruler's zero is already the left margin. Down,
        // the band's top is added: an object from 1 to 5 mm in a band starting at 40 mm is marked
        // from 41 to 45.
        horizontal_->setMark(o->rectMm.left(), o->rectMm.right());
        vertical_->setMark(bandTop + o->rectMm.top(), bandTop + o->rectMm.bottom());
    } else {
        // A stretch of no length clears the mark of the object selected before.
        horizontal_->setMark(0, 0);
        vertical_->setMark(0, 0);
    }
}

void DesignerWindow::updateTitle()
{
    setWindowTitle(QStringLiteral("Diseño - %1%2")
                       .arg(document_->definition().name, document_->isModified() ? QStringLiteral(" *") : QString()));
}

bool DesignerWindow::namesOnlyWhatTheReportHas() const
{
    // The result is already the text for the user, so it is shown as it comes.
    const std::optional<QString> unknown = unknownReference(document_->layout(), document_->definition());
    if (unknown)
        showError(*unknown);
    return !unknown;
}

void DesignerWindow::setPreviewHandler(PreviewHandler handler)
{
    // The command's visibility follows the handler: passing an empty one hides it again.
    preview_ = std::move(handler);
    previewAction_->setVisible(bool(preview_));
}

bool DesignerWindow::preview()
{
    // The handler is tested here as well, since this method can be called without going through
    // the toolbar.
    if (!preview_ || !namesOnlyWhatTheReportHas())
        return false;
    // Passes the layout as it stands, unsaved changes included, and does not mark it as saved.
    preview_(document_->layout());
    return true;
}

// Checks the names first, then hands the layout to the save handler. The document is marked clean
// only once the handler has accepted it, so after any refusal the title keeps its asterisk and
// closing still asks.
bool DesignerWindow::save()
{
    if (!namesOnlyWhatTheReportHas())
        return false;
    if (!save_) {
        showError(QStringLiteral("Este reporte no tiene dónde guardar su diseño."));
        return false;
    }
    if (const std::optional<QString> refused = save_(document_->layout())) {
        showError(*refused);
        return false;
    }
    document_->markSaved();
    statusBar()->showMessage(QStringLiteral("Diseño guardado."), 5000);
    return true;
}

// Adds an object of a starting size to the selected band or, with none selected, to the first data
// band of the layout, as one undo step.
void DesignerWindow::addObject(ObjectKind kind)
{
    QString band = document_->selectedBand();
    if (band.isEmpty()) {
        const auto& bands = document_->layout().bands;
        const auto data = std::find_if(bands.begin(), bands.end(), [this](const BandLayout& b) {
            const Band* def = document_->definition().band(b.name);
            // The definition may have no band of that name, hence the test before isData().
            return def && def->isData();
        });
        if (data == bands.end()) {
            showError(QStringLiteral("Seleccione la banda a la que quiere agregar el objeto."));
            return;
        }
        // The name is copied, so it does not depend on the layout that change() is about to
        // replace.
        band = data->name;
    }
    ReportObject o;
    o.name = document_->newName(kind);
    o.kind = kind;
    switch (kind) {
    case ObjectKind::Text:
        // Replaces the whole object, so the new name is passed on. Positions are in millimetres
        // from the left margin and the band's top: this text starts 10 mm in and 1 mm down, and
        // measures 30 by 4.
        o = textObject(o.name, QRectF(10, 1, 30, 4), QStringLiteral("Texto"),
                       FontSpec{}.withFamily(QStringLiteral("Arial")).withSize(8));
        break;
    case ObjectKind::Line:
        // A height of 0 makes the line horizontal, 50 mm long.
        o.rectMm = QRectF(10, 1, 50, 0);
        break;
    case ObjectKind::Picture:
        o.rectMm = QRectF(10, 1, 20, 20);
        break;
    }
    document_->change(QStringLiteral("Agregar %1").arg(o.name),
                      [&](ReportTemplate& t) { t.band(band)->objects.push_back(o); });
    // Only after change(), because until then the layout has no object of this name to select.
    document_->select(band, o.name);
    canvas_->setFocus();
}

void DesignerWindow::deleteSelected()
{
    // Copies, because the getters return references to the document's own members, which could
    // change while the step is applied.
    const QString band = document_->selectedBand(), name = document_->selectedObject();
    if (name.isEmpty())
        return;
    // Names are matched within the selected band only. The edit works on the copy that change()
    // provides, so undoing brings the object back.
    document_->change(QStringLiteral("Borrar %1").arg(name), [&](ReportTemplate& t) {
        auto& objects = t.band(band)->objects;
        objects.erase(
            std::remove_if(objects.begin(), objects.end(), [&](const ReportObject& o) { return o.name == name; }),
            objects.end());
    });
}

// Asks, lets the restore handler do its work, and only then replaces the layout. If the user
// declines or the handler returns nothing, the design stays as it was.
bool DesignerWindow::restoreBuiltIn()
{
    if (!restore_)
        return false;
    if (!ask(QStringLiteral("¿Desea volver al diseño original del reporte? Se borrará el diseño guardado de la empresa "
                            "y todos sus usuarios imprimirán el original.")))
        return false;
    const std::optional<ReportTemplate> builtIn = restore_();
    if (!builtIn)
        return false;
    document_->replace(*builtIn, QStringLiteral("Restablecer el diseño"));
    // The restored layout counts as the one kept. The replacement is still a step of the stack, so
    // undoing it shows the former design again, now as an unsaved change.
    document_->markSaved();
    statusBar()->showMessage(QStringLiteral("Se restableció el diseño original."), 5000);
    return true;
}

// Writes a copy to a file without marking the document as saved: the title's asterisk and the
// question on closing refer to the save handler's layout, not to files.
bool DesignerWindow::saveFile(const QString& path)
{
    QString error;
    const QString suffix = QLatin1String(templatefile::kSuffix);
    // The suffix is added only when the name has none: "hoja" gets it, while a name that already
    // ends in some suffix is used as typed.
    const QString file = QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
    if (templatefile::save(document_->layout(), file, &error))
        return true;
    showError(error);
    return false;
}

// Accepts a file in three steps: it must decode, belong to this report by name, and match the
// report's definition. The current layout is touched only after all three, so a refused file
// changes nothing.
bool DesignerWindow::loadFile(const QString& path)
{
    templatefile::Decoded loaded = templatefile::load(path);
    if (!loaded.layout) {
        showError(loaded.error);
        return false;
    }
    if (loaded.layout->report != document_->definition().name) {
        showError(QStringLiteral("El archivo %1 tiene el diseño del reporte \"%2\", no el de \"%3\".")
                      .arg(QFileInfo(path).fileName(), loaded.layout->report, document_->definition().name));
        return false;
    }
    if (const std::optional<QString> refused = loaded.layout->mismatch(document_->definition())) {
        showError(*refused);
        return false;
    }
    // One undoable step, and not marked as saved: the loaded design still has to be saved to
    // replace the one kept.
    document_->replace(std::move(*loaded.layout), QStringLiteral("Abrir %1").arg(QFileInfo(path).fileName()));
    return true;
}

void DesignerWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Fits the sheet only the first time, when the viewport has its real width; showing the window
    // again keeps the zoom the user chose.
    if (fitted_)
        return;
    fitted_ = true;
    // The whole width of the page in view, up to its real size.
    canvas_->setZoom(std::min(
        1.0, canvas_->zoomForWidth(scroll_->viewport()->width() - scroll_->verticalScrollBar()->sizeHint().width())));
}

// Asks only when there are unsaved changes. Ignoring the event keeps the window open, with its
// layout and undo steps untouched.
void DesignerWindow::closeEvent(QCloseEvent* event)
{
    if (document_->isModified() &&
        !ask(QStringLiteral("El diseño tiene cambios sin guardar. ¿Desea cerrar el diseñador y perderlos?"))) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace zreport
