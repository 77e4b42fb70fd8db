/*
 * Finds or makes the preview window that belongs to one owner and one report, then gives it the
 * current options and pages before bringing it to the front.
 */
#include "reports/view/ReportPreview.h"

#include "reports/core/Report.h"
#include "reports/view/PreviewWindow.h"

namespace zreport {

PreviewWindow& showPreview(const Report& report, QWidget& owner)
{
    const QString name = report.objectName() + QStringLiteral("Preview");
    // The object name is the key, so reports of the same name under one owner share a window.
    auto* window = owner.findChild<PreviewWindow*>(name, Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new PreviewWindow(&owner); // a window of its own, owned by the form
        window->setObjectName(name);
    }
    window->setOptions(report.previewOptions());
    window->setReport(report.preparedReport(), report.definition().name);
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

} // namespace zreport
