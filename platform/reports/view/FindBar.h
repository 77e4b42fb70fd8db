#pragma once
// The preview's find bar, below the pages: the text to find, previous and
// next hit, the count of hits and where the one shown is among them. It
// only asks; the window searches and says what it found.
#include <QToolBar>

class QAction;
class QLabel;
class QLineEdit;

namespace zreport {

class FindBar : public QToolBar {
    Q_OBJECT
public:
    // `previous` and `next` are the window's commands (their shortcuts work
    // while the bar is hidden too).
    FindBar(QAction* previous, QAction* next, QWidget* parent = nullptr);

    QString text() const;
    // Shows the bar with its text selected, ready to type over.
    void open();
    // "3 de 120 coincidencias"; `current` is 0-based, -1 for none shown.
    void showCount(int current, int total);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void textChanged(const QString& text);
    void closed();

private:
    QLineEdit* edit_;
    QLabel* count_;
    QAction* close_;
};

} // namespace zreport
