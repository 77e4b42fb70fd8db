#pragma once
// The host's main window: lends its window handle to the module's load,
// shows the screen the module hands back inside itself, tells the module its
// size on every resize and unloads the module when it closes.
#include "apps/zhost/LoadParameters.h"
#include "apps/zhost/ModuleSession.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zhost {

class HostWindow : public QWidget {
    Q_OBJECT
public:
    enum class Embedding {
        None,        // nothing loaded
        SameProcess, // the screen is a widget of this process, now our child
        Foreign,     // a window of another toolkit or process, in a container
    };

    explicit HostWindow(const ModuleApi& api, QWidget* parent = nullptr);
    ~HostWindow() override;

    // Loads the module with this window's handle and embeds its screen; the
    // window takes the screen's size. Throws HostError when the handle
    // cannot be embedded; what the module throws passes through.
    void loadModule(const LoadParameters& parameters);
    // Unloads now (also done on close and on destruction, once).
    void unloadModule();

    [[nodiscard]] Embedding embedding() const noexcept { return embedding_; }
    [[nodiscard]] QWidget* embeddedWidget() const noexcept { return embedded_; }
    [[nodiscard]] bool moduleLoaded() const noexcept { return session_.loaded(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void embed(ZHandle screen);

    ModuleSession session_;
    QVBoxLayout* layout_;
    QPointer<QWidget> embedded_;
    Embedding embedding_ = Embedding::None;
};

} // namespace zhost
