/*
 * Lists the report's blocks in a dock and turns a chosen row back into a place on a page.
 * setOutline stores page and height in each item under the two roles, and the lambda in the
 * constructor reads them back to emit entryChosen, so the panel keeps no copy of the outline.
 */
#include "reports/view/OutlinePanel.h"

#include <QListWidget>

namespace zreport {

namespace {
constexpr int kPageRole = Qt::UserRole;
constexpr int kTopRole = Qt::UserRole + 1;
} // namespace

OutlinePanel::OutlinePanel(QWidget* parent)
    : QDockWidget(QStringLiteral("Índice"), parent),
      list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("DockIndice"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    list_->setObjectName(QStringLiteral("LstIndice"));
    list_->setUniformItemSizes(true);
    list_->setToolTip(QStringLiteral("Un bloque por registro: clic o Intro para ir a él"));
    setWidget(list_);
    const auto choose = [this](QListWidgetItem* item) {
        if (item)
            emit entryChosen(item->data(kPageRole).toInt(), item->data(kTopRole).toDouble());
    };
    connect(list_, &QListWidget::itemClicked, this, choose);
    connect(list_, &QListWidget::itemActivated, this, choose);
}

void OutlinePanel::setOutline(const std::vector<OutlineEntry>& outline)
{
    // clear() deletes the old items, so a new outline replaces the last one.
    list_->clear();
    for (const OutlineEntry& e : outline) {
        auto* item = new QListWidgetItem(e.title, list_);
        item->setData(kPageRole, e.page);
        item->setData(kTopRole, e.topMm);
        item->setToolTip(QStringLiteral("%1 (página %2)").arg(e.title).arg(e.page + 1));
    }
}

} // namespace zreport
