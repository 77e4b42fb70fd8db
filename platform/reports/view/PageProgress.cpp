/*
 * Builds the dialog for jobs over pages and wraps it in a callback that the job calls as it
 * reaches a page. The callback updates the label and the bar, lets pending events run and returns
 * false once the user has cancelled, so a job can stop only where it calls it.
 */
#include "reports/view/PageProgress.h"
#include "reports/view/Commands.h"

#include <QCoreApplication>
#include <QPushButton>

namespace zreport {

std::unique_ptr<QProgressDialog> progressDialog(QWidget* parent, const QString& objectName, const QString& title,
                                                int maximum, Qt::WindowModality modality)
{
    auto dialog = std::make_unique<QProgressDialog>(QString(), QString(), 0, maximum, parent);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), dialog.get());
    cancel->setObjectName(QStringLiteral("BtnCancelar"));
    cancel->setToolTip(tooltipWithShortcut(QStringLiteral("Detener sin terminar"), QKeySequence(Qt::Key_Escape)));
    dialog->setCancelButton(cancel); // the dialog owns it
    dialog->setWindowModality(modality);
    dialog->setMinimumDuration(0);
    // Without these two the dialog would reset and hide itself on reaching the maximum; it stays
    // until its owner destroys it.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    return dialog;
}

PageProgress::PageProgress(QWidget* parent, const QString& objectName, const QString& title, const QString& verb,
                           int pages, int shownAbove)
{
    if (pages <= shownAbove)
        return;
    dialog_ = progressDialog(parent, objectName, title, pages);
    // The callback keeps a bare pointer to the dialog, so it must not be called once this object
    // is gone.
    progress_ = ExportProgress([dialog = dialog_.get(), verb](int page, int total) {
        dialog->setLabelText(QStringLiteral("%1 página %2 de %3…").arg(verb).arg(page).arg(total));
        // The bar counts finished pages: on starting page 3 of 10 it stands at 2.
        dialog->setValue(page - 1);
        QCoreApplication::processEvents(); // lets Cancel be pressed
        return !dialog->wasCanceled();
    });
}

} // namespace zreport
