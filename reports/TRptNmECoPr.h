#pragma once
// The banded listing of the parameter records. Created and freed with the
// module; no command of the screen runs it.
#include <QWidget>

class TRptNmECoPr : public QWidget {
    Q_OBJECT
public:
    explicit TRptNmECoPr(QWidget* parent = nullptr);
    ~TRptNmECoPr() override;
};
