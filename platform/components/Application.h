#pragma once
// The application object: current company (Tag), window handle, the list of
// open forms, the process-wide short date format, and the one boundary at
// which exceptions become message boxes.
#include "components/ozorvikopr_export.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>

namespace zorvik {

enum class MessageKind { Information, Error, Confirmation };

// A question with more answers than a confirmation's yes or no: "Sí", "No"
// and, where it may be cancelled, "Cancelar".
enum class Answer { Yes, No, Cancel };
struct Question {
    QString text;
    bool canCancel = true;
    // The answer of Enter and Esc, and of a handler that asks nobody.
    Answer byDefault = Answer::Cancel;
    // What the default answer leaves, for a handler that takes it unasked.
    QString defaultMeans;
};

class RecordConflict;

// A form with a destruction handler of its own, run when the form is freed;
// it may throw (the one who frees decides what to do with that).
class OZORVIKOPR_EXPORT FormDestroyHandler {
public:
    virtual ~FormDestroyHandler();
    virtual void FormDestroy() = 0;
};

class OZORVIKOPR_EXPORT Application : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)

public:
    // Shows a message; for Confirmation returns whether the user agreed.
    using MessageHandler = std::function<bool(MessageKind kind, const QString& text)>;
    // The same with the message's technical detail (UserError::detail),
    // empty for most messages, for a handler that can show it apart.
    using DetailedMessageHandler = std::function<bool(MessageKind kind, const QString& text, const QString& detail)>;

    // The process's application object, a child of the QCoreApplication
    // named "Application"; created on first use. Without a QCoreApplication
    // there is none: throws UserError.
    static Application& instance();

    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    quintptr handle() const { return handle_; }
    void setHandle(quintptr h) { handle_ = h; }

    QString shortDateFormat() const { return shortDateFormat_; }
    void setShortDateFormat(const QString& f) { shortDateFormat_ = f; }

    // The signed-in user's code, under which what a user arranges (the
    // place of a window) is kept; empty before a sign-in.
    QString userCode() const { return userCode_; }
    void setUserCode(const QString& code) { userCode_ = code; }

    // Forms, in the order they were created.
    void addForm(QObject* form);
    void removeForm(QObject* form);
    QList<QObject*> forms() const;

    // Shows a refused post of a record someone else changed or deleted, where
    // the user may look into it (MessageBoxes.h).
    using ConflictHandler = std::function<void(const RecordConflict& conflict)>;

    // Answers a Question (MessageBoxes.h, ConsoleMessages.h).
    using QuestionHandler = std::function<Answer(const Question& question)>;

    // The conflict and question handlers go with the message handler they
    // are set with: without one, a conflict is an error message like any
    // other and a question a confirmation ("No" is then its "Cancelar"), so
    // a handler that must never wait on a user (the console) is never passed by.
    void setMessageHandler(MessageHandler h, ConflictHandler conflicts = {}, QuestionHandler questions = {});
    void setDetailedMessageHandler(DetailedMessageHandler h, ConflictHandler conflicts = {},
                                   QuestionHandler questions = {});
    // The handler set last, seeing the text alone.
    const MessageHandler& messageHandler() const { return handler_; }
    bool showMessage(MessageKind kind, const QString& text, const QString& detail = {});
    Answer ask(const Question& question);
    // An error message; a conflict of a dataset still editing its record
    // goes to the conflict handler when there is one.
    void handleException(const std::exception& e);

    // Shows what `error` holds as an error message: through the handler
    // once a QCoreApplication exists, before that (or when showing fails) on
    // standard error.
    static void reportException(std::exception_ptr error) noexcept;

    // Whether the caller runs on the thread that owns the application's
    // objects (the QCoreApplication's; any thread before there is one).
    // Otherwise `refusal` goes to standard error, since no box can be shown
    // from another thread, and the caller refuses the call.
    static bool onOwnThread(const QString& refusal) noexcept;

    // Runs `f` at a place where outside code calls ours (Qt's signals, a
    // host's entry points): anything it throws is shown, nothing escapes.
    template <class F>
    static void guarded(F&& f) noexcept
    {
        try {
            f();
        } catch (...) {
            reportException(std::current_exception());
        }
    }
    // The same for a call with a result: `failure` when `f` throws.
    template <class F, class R = std::invoke_result_t<F>>
    static R guarded(F&& f, R failure) noexcept
    {
        try {
            return f();
        } catch (...) {
            reportException(std::current_exception());
            return failure;
        }
    }

private:
    explicit Application(QObject* parent);
    int tag_ = 0;
    quintptr handle_ = 0;
    QString shortDateFormat_;
    QString userCode_;
    QList<QPointer<QObject>> forms_;
    MessageHandler handler_;
    DetailedMessageHandler detailed_;
    ConflictHandler conflicts_;
    QuestionHandler questions_;
};

} // namespace zorvik
