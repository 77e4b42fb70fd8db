#pragma once
// Answers the modal windows the module opens, as a user at the screen
// would: every message box is read and answered with the next planned
// button (by its Spanish text), a file dialog gets the next planned path.
// A box nobody planned for is recorded and closed with its escape button,
// so that a failing test never hangs on a modal loop.
#include <QHash>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

class ModalAnswers {
public:
    ModalAnswers();
    ~ModalAnswers();
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    // The next box is answered with the button showing `button`.
    ModalAnswers& answer(const QString& button);
    // Every box showing `text`, whenever it comes, is answered with
    // `button` instead of the next planned one.
    ModalAnswers& answerEvery(const QString& text, const QString& button);
    // The next file dialog accepts `path`.
    ModalAnswers& saveAs(const QString& path);
    // When the modal dialog named `objectName` is up, `step` works it (and
    // closes it, or it is closed when the step is done).
    ModalAnswers& inDialog(const QString& objectName, std::function<void(QWidget*)> step);

    // Texts of the boxes shown so far, in order.
    const QStringList& texts() const { return texts_; }
    // Window titles and icons of those boxes ("Error", "Confirmación"...).
    const QStringList& titles() const { return titles_; }
    // What each box shows behind "Mostrar detalles" (empty for most).
    const QStringList& details() const { return details_; }
    // Boxes that came without a planned answer.
    const QStringList& unplanned() const { return unplanned_; }
    // Whether every box had a parent window (the screen or a dialog over it).
    bool everyBoxHadAnOwner() const { return orphans_ == 0; }
    void clear();

private:
    void poll();

    QTimer timer_;
    QStringList buttons_;
    QHash<QString, QString> byText_;
    QStringList paths_;
    std::vector<std::pair<QString, std::function<void(QWidget*)>>> steps_;
    QStringList texts_;
    QStringList titles_;
    QStringList details_;
    QStringList unplanned_;
    int orphans_ = 0;
    int pictures_ = 0;
};
