#pragma once
// The wait for the rest of a dataset's read (DataSet::readToEnd) as the user
// sees it: a window over the owner saying "Leyendo registros… N", counting
// up, with "Cancelar", which ends the read with the records read so far.
#include "controls/ozorvikcontrols_export.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace zorvik {

class DataSet;

class OZORVIKCONTROLS_EXPORT ReadWaitDialog : public QObject {
    Q_OBJECT
public:
    explicit ReadWaitDialog(QWidget* owner);
    ~ReadWaitDialog() override;

    // Makes this the wait of `ds`'s reads; one gone leaves the reads
    // waited for without a window.
    void watch(DataSet& ds);
    // One step of a wait (ReadWaitHook): false once the user cancelled.
    bool step(int rowsRead, bool finished);

    // What the screen says while rows arrive.
    static QString text(int rowsRead);

private:
    QPointer<QWidget> owner_;
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace zorvik
