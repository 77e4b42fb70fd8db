#include "controls/MessageBoxes.h"

#include "components/Application.h"
#include "components/ConsoleMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace zorvik {

namespace {

// The window the user is working in: the active one, else the window of
// the first form of the application that is shown (a host that embeds the
// screen may keep its own window active).
QWidget* ownerWindow()
{
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QObject* form : Application::instance().forms())
        if (auto* w = qobject_cast<QWidget*>(form); w && w->isVisible())
            return w->window();
    return nullptr;
}

bool showBox(MessageKind kind, const QString& text)
{
    QMessageBox box(ownerWindow());
    box.setWindowModality(Qt::ApplicationModal);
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

void installDefaultMessages()
{
    Application& app = Application::instance();
    if (app.messageHandler())
        return;
    if (qEnvironmentVariable("ZORVIK_MENSAJES").compare(QLatin1String("consola"), Qt::CaseInsensitive) == 0)
        app.setMessageHandler(&consoleMessage);
    else
        app.setMessageHandler(&showBox);
}

} // namespace zorvik
