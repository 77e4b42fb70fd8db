#pragma once
// The progress of a report's preparation in a modal dialog: "Preparando
// página N (registro R de T)…" and Cancel. It appears once the pages made
// pass `shownAbove`, so that a short listing shows none. Application-modal:
// nothing may change the data being read until the pages are made.
#include "reports/core/PrepareProgress.h"

#include <QProgressDialog>
#include <QString>
#include <memory>

class QWidget;

namespace zreport {

class PreparationProgress {
public:
    PreparationProgress(QWidget* parent, QString title, int shownAbove);
    PreparationProgress(const PreparationProgress&) = delete; // its progress calls back into it
    PreparationProgress& operator=(const PreparationProgress&) = delete;
    PrepareProgress& progress() { return progress_; }

private:
    bool show(int pages, int records, int totalRecords);

    QWidget* const parent_;
    const QString title_;
    const int shownAbove_;
    std::unique_ptr<QProgressDialog> dialog_;
    PrepareProgress progress_;
};

} // namespace zreport
