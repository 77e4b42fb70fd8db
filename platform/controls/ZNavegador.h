#pragma once
// The record navigator (TZNavegador): buttons that move through, edit and
// post the records of a data source. A button is enabled only when its
// action makes sense in the dataset's state; delete asks first.
#include "controls/OwnerLink.h"
#include "controls/ozorvikcontrols_export.h"

#include <QKeySequence>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QToolButton;

namespace zorvik {

class DataSource;

class OZORVIKCONTROLS_EXPORT ZNavegador : public QWidget, private LinkOwner {
    Q_OBJECT
    Q_PROPERTY(bool Flat READ isFlat WRITE setFlat)
    Q_PROPERTY(QStringList Hints READ hints WRITE setHints)

public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    Q_ENUM(Button)
    enum ButtonFlag {
        nbFirst = 1 << 0,
        nbPrior = 1 << 1,
        nbNext = 1 << 2,
        nbLast = 1 << 3,
        nbInsert = 1 << 4,
        nbDelete = 1 << 5,
        nbEdit = 1 << 6,
        nbPost = 1 << 7,
        nbCancel = 1 << 8,
        nbRefresh = 1 << 9,
        nbMoves = nbFirst | nbPrior | nbNext | nbLast,
        nbAll = (1 << 10) - 1,
    };
    Q_DECLARE_FLAGS(Buttons, ButtonFlag)
    static constexpr int kButtonCount = 10;

    explicit ZNavegador(QWidget* parent = nullptr, const QString& name = QString());
    ~ZNavegador() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return link_.dataSource(); }

    void setVisibleButtons(Buttons buttons);
    Buttons visibleButtons() const { return visible_; }
    void setFlat(bool flat);
    bool isFlat() const { return flat_; }
    // One tooltip per button, in button order, followed by the button's
    // keys; with an empty list only the buttons with keys have one.
    void setHints(const QStringList& hints);
    const QStringList& hints() const { return hints_; }
    static QStringList defaultHints();

    void setConfirmDelete(bool confirm) { confirmDelete_ = confirm; }
    bool confirmDelete() const { return confirmDelete_; }

    // The button of `b`; its object name is "nbFirst", "nbPrior" ...
    QToolButton* button(Button b) const { return buttons_[size_t(b)]; }

    // Runs the action of `b` as a click would (refusals are shown).
    void click(Button b);

    // The keyboard's way to each button: an action with the button's
    // shortcuts (none for Prior/Next/Refresh), enabled with the button. The
    // owner of the navigator adds them to its window and menu; their
    // shortcuts work wherever the focus is inside a widget they are added to.
    QAction* action(Button b) const { return actions_[size_t(b)]; }
    static QList<QKeySequence> shortcuts(Button b);
    // Cancels the edit as the keyboard does: asks first when a value
    // changed since editing began, and nothing happens on "No".
    void cancelAsking();
    // Whether a value of the record differs from when editing began.
    bool recordChanged() const;
    // Whether the record has changes: a value differs from when editing
    // began, or text is typed into a data edit of the same source with the
    // focus and not yet in its field.
    bool hasChanges() const;

    // The current record as the delete question names it; without it, or
    // when it gives an empty text, the question names no record.
    std::function<QString()> DescribeRecord;

    // Before the action (may throw to stop it) and after it.
    std::function<void(Button)> BeforeAction;
    std::function<void(Button)> OnClick;

private:
    void dataEvent(DataEvent event, const DataEventInfo& info) override;
    void updateButtons();
    void run(Button b);
    QString deleteQuestion() const;

    OwnerLink link_{*this};
    void snapshot();

    std::array<QToolButton*, kButtonCount> buttons_{};
    std::array<QAction*, kButtonCount> actions_{};
    QVariantList editStart_; // the record's values when editing began; empty outside an edit
    Buttons visible_ = nbAll;
    bool flat_ = true;
    bool confirmDelete_ = true;
    QStringList hints_;
};

} // namespace zorvik

Q_DECLARE_OPERATORS_FOR_FLAGS(zorvik::ZNavegador::Buttons)
