#pragma once
// The preview's outline: one entry per block that the report named, in
// print order; choosing one (click, or Enter) shows where it starts.
#include "reports/core/Outline.h"

#include <QDockWidget>
#include <vector>

class QListWidget;

namespace zreport {

class OutlinePanel : public QDockWidget {
    Q_OBJECT
public:
    explicit OutlinePanel(QWidget* parent = nullptr);

    void setOutline(const std::vector<OutlineEntry>& outline);

signals:
    void entryChosen(int page, double topMm);

private:
    QListWidget* list_;
};

} // namespace zreport
