#pragma once
// The progress of a long job over the pages (export, print) in a modal
// dialog: "<verbo> página N de M…" and Cancel. Jobs of few pages show none.
#include "reports/core/ExportProgress.h"

#include <QProgressDialog>
#include <memory>

namespace zreport {

// The dialog every job over pages shows: a bar up to `maximum` and
// "Cancelar" (Esc), modal to `modality`.
std::unique_ptr<QProgressDialog> progressDialog(QWidget* parent, const QString& objectName, const QString& title,
                                                int maximum, Qt::WindowModality modality = Qt::WindowModal);

class PageProgress {
public:
    // `verb` begins the line ("Exportando", "Imprimiendo"); the dialog is
    // shown only when `pages` is more than `shownAbove`.
    PageProgress(QWidget* parent, const QString& objectName, const QString& title, const QString& verb, int pages,
                 int shownAbove);
    ExportProgress& progress() { return progress_; }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    ExportProgress progress_;
};

} // namespace zreport
