/*
 * Reports the making of pages through a callback, show(), which creates its dialog on the first
 * call past the page limit and returns false once the user cancels. The limit counts pages, while
 * the bar moves by records, whose total is known beforehand.
 */
#include "reports/view/PreparationProgress.h"

#include "reports/view/PageProgress.h"

#include <QCoreApplication>

namespace zreport {

PreparationProgress::PreparationProgress(QWidget* parent, QString title, int shownAbove)
    : parent_(parent),
      title_(std::move(title)),
      shownAbove_(shownAbove),
      progress_([this](int pages, int records, int totalRecords) { return show(pages, records, totalRecords); })
{}

bool PreparationProgress::show(int pages, int records, int totalRecords)
{
    if (pages <= shownAbove_)
        return true;
    // The bar's range is fixed on first showing. It is at least 1 because a range of 0 to 0 would
    // show a busy bar.
    if (!dialog_)
        dialog_ = progressDialog(parent_, QStringLiteral("DlgProgresoPreparar"), title_, std::max(1, totalRecords),
                                 Qt::ApplicationModal);
    dialog_->setLabelText(
        QStringLiteral("Preparando página %1 (registro %2 de %3)…").arg(pages).arg(records).arg(totalRecords));
    dialog_->setValue(records);
    QCoreApplication::processEvents(); // lets Cancel be pressed
    return !dialog_->wasCanceled();
}

} // namespace zreport
