#include "controls/ReadWaitDialog.h"

#include "components/DataSet.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace zorvik {

ReadWaitDialog::ReadWaitDialog(QWidget* owner)
    : QObject(owner),
      owner_(owner)
{}

ReadWaitDialog::~ReadWaitDialog() = default;

QString ReadWaitDialog::text(int rowsRead)
{
    return QStringLiteral("Leyendo registros… %1").arg(rowsRead);
}

void ReadWaitDialog::watch(DataSet& ds)
{
    ds.setReadWait([wait = QPointer<ReadWaitDialog>(this)](int rowsRead, bool finished) {
        return !wait || wait->step(rowsRead, finished);
    });
}

bool ReadWaitDialog::step(int rowsRead, bool finished)
{
    if (finished) {
        dialog_.reset();
        return true;
    }
    if (!dialog_) {
        // Modal: while the rows are read the user may only cancel.
        dialog_ = std::make_unique<QProgressDialog>(owner_);
        dialog_->setObjectName(QStringLiteral("DlgLeyendoRegistros"));
        dialog_->setWindowTitle(QStringLiteral("Leyendo registros"));
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setCancelButtonText(QStringLiteral("Cancelar"));
        dialog_->setRange(0, 0); // how many will come is not known
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        dialog_->show();
    }
    dialog_->setLabelText(text(rowsRead));
    const QPointer<ReadWaitDialog> alive(this);
    QCoreApplication::processEvents();
    // A screen gone while it waited has no one left to wait for the rest.
    return alive && dialog_ && !dialog_->wasCanceled();
}

} // namespace zorvik
