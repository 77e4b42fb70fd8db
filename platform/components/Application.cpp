#include "Application.h"

#include "UserError.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace zorvik {

FormDestroyHandler::~FormDestroyHandler() = default;

Application::Application(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Application"));
}

Application& Application::instance()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        qFatal("The application object needs a QCoreApplication");
    if (auto* a = app->findChild<Application*>(QStringLiteral("Application"), Qt::FindDirectChildrenOnly))
        return *a;
    return *new Application(app); // owned by the QCoreApplication
}

void Application::addForm(QObject* form)
{
    if (form && !forms_.contains(form))
        forms_.append(form);
}

void Application::removeForm(QObject* form)
{
    forms_.removeAll(form);
}

QList<QObject*> Application::forms() const
{
    QList<QObject*> out;
    for (const auto& f : forms_)
        if (f)
            out.append(f);
    return out;
}

bool Application::showMessage(MessageKind kind, const QString& text)
{
    if (handler_)
        return handler_(kind, text);
    qWarning("%s", qPrintable(text));
    return false;
}

void Application::handleException(const std::exception& e)
{
    showMessage(MessageKind::Error, messageOf(e));
}

void Application::handleUnknownException()
{
    showMessage(MessageKind::Error, QStringLiteral("Se produjo un error inesperado."));
}

} // namespace zorvik
