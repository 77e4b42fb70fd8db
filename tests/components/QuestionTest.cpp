// A question with "Cancelar" asked of whatever handler the application
// object has: one of its own, a handler of messages only, or none at all.
#include "components/Application.h"
#include "components/ConsoleMessages.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

// A handler of messages returns only a bool, so its refusal has to be turned into one of two
// answers: Cancel where the question offers it, No where it does not. Agreement is Yes in both.
TEST(Question, aHandlerOfMessagesOnlyAnswersItAsAConfirmation)
{
    struct Case {
        bool agrees;
        bool canCancel;
        Answer expected;
    };
    for (const Case& c : {Case{true, true, Answer::Yes}, Case{false, true, Answer::Cancel},
                          Case{true, false, Answer::Yes}, Case{false, false, Answer::No}}) {
        SCOPED_TRACE(testing::Message() << c.agrees << c.canCancel);
        QStringList asked;
        Application::instance().setMessageHandler([&](MessageKind kind, const QString& text) {
            EXPECT_EQ(kind, MessageKind::Confirmation);
            asked << text;
            return c.agrees;
        });
        // The default is Yes in all four cases, so the Cancel and No results can only come from
        // the handler's refusal.
        EXPECT_EQ(Application::instance().ask({QStringLiteral("¿Guardar?"), c.canCancel, Answer::Yes, {}}), c.expected);
        EXPECT_EQ(asked, QStringList{QStringLiteral("¿Guardar?")});
    }
    // The handler holds references to locals of the loop, and the application object outlives this
    // test, so it must not stay installed.
    Application::instance().setMessageHandler({});
}

TEST(Question, unattendedItTakesTheDefaultAndSaysWhatThatLeaves)
{
    const Question question{QStringLiteral("¿Guardar los cambios?"), true, Answer::Cancel,
                            QStringLiteral("El registro sigue sin guardar.")};
    struct Case {
        const char* what;
        bool console; // the console's handlers; else none at all
    };
    for (const Case& c : {Case{"console", true}, Case{"no handler", false}}) {
        SCOPED_TRACE(c.what);
        // The console case runs first, so the other branch also has to clear the handlers it
        // installed.
        if (c.console)
            Application::instance().setDetailedMessageHandler(&consoleMessage, {}, &consoleQuestion);
        else
            Application::instance().setMessageHandler({});
        // Capture surrounds the ask alone, since the printed text is compared whole, down to its
        // line end.
        testing::internal::CaptureStderr();
        const Answer answer = Application::instance().ask(question);
        const QString printed = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(answer, Answer::Cancel);
        EXPECT_EQ(printed, QStringLiteral("Pregunta (se responde Cancelar): ¿Guardar los cambios? El registro sigue "
                                          "sin guardar.\n"));
    }
    Application::instance().setMessageHandler({});
}

} // namespace
