#include "MessageBoxes.h"

#include "Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace zorvik {

namespace {

bool showBox(MessageKind kind, const QString& text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    switch (kind) {
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Información"));
        box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QStringLiteral("Error"));
        box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        break;
    case MessageKind::Confirmation: {
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QStringLiteral("Confirmación"));
        QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
    }
    box.exec();
    return true;
}

} // namespace

void installMessageBoxes()
{
    Application::instance().setMessageHandler(&showBox);
}

} // namespace zorvik
