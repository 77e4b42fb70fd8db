#pragma once
// Drives a modal dialog from inside its own event loop: `step` runs once the
// dialog is on screen, and whatever modal dialogs are still open when it
// ends (also when an assertion leaves it early) are closed, down to the
// one it ran on, so a failing
// step cannot hang the run.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <functional>

namespace zorvik::test {

// Closes `target` and any modal dialog opened on top of it.
inline void closeModalDialogsUpTo(const QPointer<QWidget>& target)
{
    while (target && target->isVisible()) {
        auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!top)
            break;
        top->reject();
    }
}

class ModalStep {
public:
    // The step waits until `waitFor` is the active modal dialog.
    ModalStep(const QDialog& waitFor, std::function<void()> step)
        : ModalStep([&waitFor] { return QApplication::activeModalWidget() == &waitFor; }, std::move(step))
    {}
    // The step waits until `ready` holds.
    ModalStep(std::function<bool()> ready, std::function<void()> step)
        : ready_(std::move(ready)),
          step_(std::move(step))
    {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
        timer_.start();
    }
    ModalStep(const ModalStep&) = delete;
    ModalStep& operator=(const ModalStep&) = delete;

    bool ran() const { return ran_; }

private:
    void fire()
    {
        if (!ready_()) {
            timer_.start(5); // not shown yet, or another dialog is on top
            return;
        }
        ran_ = true;
        const QPointer<QWidget> target = QApplication::activeModalWidget();
        const auto close = qScopeGuard([target] { closeModalDialogsUpTo(target); });
        step_();
    }

    std::function<bool()> ready_;
    std::function<void()> step_;
    QTimer timer_;
    bool ran_ = false;
};

} // namespace zorvik::test
