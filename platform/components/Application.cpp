/*
 * Keeps one process-wide object that tracks open forms and routes messages, questions and
 * exceptions to installed handlers. A std::exception caught by guarded() passes through
 * reportException to handleException, which picks the conflict handler or showMessage; showMessage
 * tries the detailed handler, then the plain one, then standard error. Setting either kind of
 * message handler replaces all four handler members together, so handlers of two setups never mix.
 */
#include "components/Application.h"

#include "components/ConsoleMessages.h"
#include "components/DataSet.h"
#include "components/RecordConflict.h"
#include "components/StandardError.h"
#include "components/UserError.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

namespace zorvik {

namespace {

constexpr char kUnexpected[] = "Se produjo un error inesperado.";

// The last resort of every message: no handler, no application, or a
// handler that failed.
void printMessage(const QString& text) noexcept
{
    writeErrorLine(text);
}

} // namespace

FormDestroyHandler::~FormDestroyHandler() = default;

Application::Application(QObject* parent)
    : QObject(parent)
{
    // instance() finds the object by this name; without it each call would create another one.
    setObjectName(QStringLiteral("Application"));
}

Application& Application::instance()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        throw UserError(QStringLiteral("La aplicación aún no está iniciada."));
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
    // The entries are QPointers, which turn null when a form is destroyed without removeForm;
    // those are skipped here but not removed.
    for (const auto& f : forms_)
        if (f)
            out.append(f);
    return out;
}

void Application::setMessageHandler(MessageHandler h, ConflictHandler conflicts, QuestionHandler questions)
{
    handler_ = std::move(h);
    detailed_ = nullptr;
    conflicts_ = std::move(conflicts);
    questions_ = std::move(questions);
}

void Application::setDetailedMessageHandler(DetailedMessageHandler h, ConflictHandler conflicts,
                                            QuestionHandler questions)
{
    detailed_ = std::move(h);
    // The wrapper holds its own copy of the handler and passes an empty detail. An empty handler
    // must give an empty wrapper: a lambda around it would test as set, and calling it would
    // throw.
    handler_ = detailed_ ? MessageHandler([d = detailed_](MessageKind kind, const QString& text) {
        return d(kind, text, QString());
    })
                         : MessageHandler();
    conflicts_ = std::move(conflicts);
    questions_ = std::move(questions);
}

bool Application::showMessage(MessageKind kind, const QString& text, const QString& detail)
{
    if (detailed_)
        return detailed_(kind, text, detail);
    if (handler_)
        return handler_(kind, text);
    printMessage(detail.isEmpty() ? text : text + QStringLiteral("\n") + detail);
    return false;
}

Answer Application::ask(const Question& question)
{
    if (questions_)
        return questions_(question);
    // A refusal becomes Cancel where the question allows it, otherwise No; byDefault is not
    // consulted on this path.
    if (handler_)
        return handler_(MessageKind::Confirmation, question.text) ? Answer::Yes
               : question.canCancel                               ? Answer::Cancel
                                                                  : Answer::No;
    return consoleQuestion(question);
}

void Application::handleException(const std::exception& e)
{
    if (const auto* conflict = dynamic_cast<const RecordConflict*>(&e); conflict && conflicts_) {
        const DataSet* ds = conflict->dataSet();
        // A record no longer being edited, or a conflict without a dataset, falls through to the
        // plain error message.
        if (ds && ds->isEditing()) {
            conflicts_(*conflict);
            return;
        }
    }
    showMessage(MessageKind::Error, messageOf(e), detailOf(e));
}

bool Application::onOwnThread(const QString& refusal) noexcept
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() == QThread::currentThread())
        return true;
    printMessage(refusal);
    return false;
}

void Application::reportException(std::exception_ptr error) noexcept
{
    QString text;
    // The outer try catches what messageOf or a handler throws, since an exception leaving a
    // noexcept function ends the process. The text is filled before the handler runs, so it is
    // still there to print.
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            text = messageOf(e);
            if (QCoreApplication::instance()) {
                instance().handleException(e);
                return;
            }
        } catch (...) {
            text = QString::fromUtf8(kUnexpected);
            if (QCoreApplication::instance()) {
                instance().showMessage(MessageKind::Error, text);
                return;
            }
        }
    } catch (...) {
        // Showing failed as well; the text still reaches standard error.
    }
    printMessage(text.isEmpty() ? QString::fromUtf8(kUnexpected) : text);
}

} // namespace zorvik
