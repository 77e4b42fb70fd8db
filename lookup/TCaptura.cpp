#include "TCaptura.h"

#include "Application.h"

TCaptura::TCaptura(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Captura"));
    setWindowTitle(QStringLiteral(";"));
    setFixedSize(721, 409);
    zorvik::Application::instance().addForm(this);
}

TCaptura::~TCaptura()
{
    zorvik::Application::instance().removeForm(this);
}
