#pragma once
// The application object: current company (Tag), window handle, the list of
// open forms, the process-wide short date format, and the one boundary at
// which exceptions become message boxes.
#include "ozorvikopr_export.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>

namespace zorvik {

enum class MessageKind { Information, Error, Confirmation };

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

    // The process's application object, a child of the QCoreApplication
    // named "Application"; created on first use.
    static Application& instance();

    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    quintptr handle() const { return handle_; }
    void setHandle(quintptr h) { handle_ = h; }

    QString shortDateFormat() const { return shortDateFormat_; }
    void setShortDateFormat(const QString& f) { shortDateFormat_ = f; }

    // Forms, in the order they were created.
    void addForm(QObject* form);
    void removeForm(QObject* form);
    QList<QObject*> forms() const;

    void setMessageHandler(MessageHandler h) { handler_ = std::move(h); }
    const MessageHandler& messageHandler() const { return handler_; }
    bool showMessage(MessageKind kind, const QString& text);
    void handleException(const std::exception& e);
    void handleUnknownException();

    // Runs `f` at a place where the framework calls module code: anything it
    // throws is shown, nothing escapes into Qt.
    template <class F>
    static void guarded(F&& f) noexcept
    {
        try {
            f();
        } catch (const std::exception& e) {
            instance().handleException(e);
        } catch (...) {
            instance().handleUnknownException();
        }
    }

private:
    explicit Application(QObject* parent);
    int tag_ = 0;
    quintptr handle_ = 0;
    QString shortDateFormat_;
    QList<QPointer<QObject>> forms_;
    MessageHandler handler_;
};

} // namespace zorvik
