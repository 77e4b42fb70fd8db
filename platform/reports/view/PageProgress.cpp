#include "reports/view/PageProgress.h"

#include <QCoreApplication>

namespace zreport {

PageProgress::PageProgress(QWidget* parent, const QString& objectName, const QString& title, const QString& verb,
                           int pages, int shownAbove)
{
    if (pages <= shownAbove)
        return;
    dialog_ = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancelar"), 0, pages, parent);
    dialog_->setObjectName(objectName);
    dialog_->setWindowTitle(title);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    progress_ = ExportProgress([dialog = dialog_.get(), verb](int page, int total) {
        dialog->setLabelText(QStringLiteral("%1 página %2 de %3…").arg(verb).arg(page).arg(total));
        dialog->setValue(page - 1);
        QCoreApplication::processEvents(); // lets Cancel be pressed
        return !dialog->wasCanceled();
    });
}

} // namespace zreport
