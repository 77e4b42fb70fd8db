#pragma once
// Captures what the application object shows while it lives: each message
// is recorded instead of shown, confirmations get a preset answer, and the
// previous handler comes back at the end of the scope.
//
//   zorvik::test::MessageCapture messages(/*confirm=*/false);
//   ... // drive the screen
//   EXPECT_EQ(messages.texts(), QStringList{"¿Eliminar el registro?"});
#include "components/Application.h"

#include <QList>
#include <QStringList>

namespace zorvik::test {

class MessageCapture {
public:
    struct Message {
        MessageKind kind;
        QString text;
    };

    explicit MessageCapture(bool confirmAnswer = true)
        : previous_(Application::instance().messageHandler()),
          answer_(confirmAnswer)
    {
        Application::instance().setMessageHandler([this](MessageKind kind, const QString& text) {
            messages_.append({kind, text});
            return kind == MessageKind::Confirmation ? answer_ : true;
        });
    }
    ~MessageCapture() { Application::instance().setMessageHandler(previous_); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    void setAnswer(bool confirmAnswer) { answer_ = confirmAnswer; }
    const QList<Message>& messages() const { return messages_; }
    QStringList texts() const
    {
        QStringList out;
        for (const Message& m : messages_)
            out << m.text;
        return out;
    }
    int count(MessageKind kind) const
    {
        int n = 0;
        for (const Message& m : messages_)
            n += m.kind == kind;
        return n;
    }
    bool isEmpty() const { return messages_.isEmpty(); }
    void clear() { messages_.clear(); }

private:
    Application::MessageHandler previous_;
    bool answer_;
    QList<Message> messages_;
};

} // namespace zorvik::test
