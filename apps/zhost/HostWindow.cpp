#include "apps/zhost/HostWindow.h"

#include "apps/zhost/HostError.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <QtDebug>

#include <utility>

namespace zhost {

namespace {
// For a screen that has never been sized, so that the window is not a sliver.
constexpr QSize kFallbackSize{800, 600};

QSize initialSize(const QWidget& screen)
{
    return screen.testAttribute(Qt::WA_Resized) ? screen.size() : screen.sizeHint().expandedTo(kFallbackSize);
}
} // namespace

HostWindow::HostWindow(const ModuleApi& api, QWidget* parent)
    : QWidget(parent),
      session_(api),
      layout_(new QVBoxLayout(this))
{
    setWindowTitle(QStringLiteral("zhost — CNmECoPR"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

HostWindow::~HostWindow()
{
    // Before QWidget's destructor deletes the children: the embedded screen
    // belongs to the module, which frees it in its unload.
    try {
        unloadModule();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("La descarga del módulo falló:") << e.what();
    }
}

void HostWindow::loadModule(const LoadParameters& parameters)
{
    // winId() creates the native window, so the handle is real when the
    // module stores it.
    const ZHandle screen = session_.load(static_cast<ZHandle>(winId()), parameters);
    embed(screen);
}

void HostWindow::embed(ZHandle screen)
{
    if (QWidget* const widget = QWidget::find(static_cast<WId>(screen))) {
        // The module runs in this process on our QApplication: the screen is
        // an ordinary widget, so it becomes a child. This works on every
        // platform, offscreen included, and keeps grab() complete.
        const QSize size = initialSize(*widget);
        layout_->addWidget(widget);
        widget->show();
        embedded_ = widget;
        embedding_ = Embedding::SameProcess;
        resize(size);
        return;
    }
    // Ownership of the foreign window passes to the container below.
    QWindow* const foreign = QWindow::fromWinId(static_cast<WId>(screen));
    if (!foreign)
        throw HostError(
            QStringLiteral("La ventana 0x%1 del módulo no se puede incrustar en esta plataforma").arg(screen, 0, 16));
    const QSize size = foreign->geometry().isValid() ? foreign->geometry().size() : kFallbackSize;
    QWidget* const container = QWidget::createWindowContainer(foreign, this);
    layout_->addWidget(container);
    embedded_ = container;
    embedding_ = Embedding::Foreign;
    resize(size);
}

void HostWindow::unloadModule()
{
    if (!session_.loaded())
        return;
    const Embedding embedding = std::exchange(embedding_, Embedding::None);
    session_.unload();
    if (!embedded_)
        return;
    if (embedding == Embedding::Foreign) {
        delete embedded_.data(); // our container; the module has destroyed the window inside
    } else {
        // The module kept its screen: hand it back rather than delete an
        // object it owns.
        embedded_->hide();
        embedded_->setParent(nullptr);
    }
}

void HostWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    try {
        session_.resize(event->size().width(), event->size().height());
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("CambiarTamano falló:") << e.what();
    }
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    try {
        unloadModule();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("La descarga del módulo falló:") << e.what();
    }
    event->accept();
}

} // namespace zhost
