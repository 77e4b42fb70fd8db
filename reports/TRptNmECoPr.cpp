#include "TRptNmECoPr.h"

#include "Application.h"

TRptNmECoPr::TRptNmECoPr(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RptNmECoPr"));
    setWindowTitle(QStringLiteral("RptNmECoPr"));
    zorvik::Application::instance().addForm(this);
}

TRptNmECoPr::~TRptNmECoPr()
{
    zorvik::Application::instance().removeForm(this);
}
