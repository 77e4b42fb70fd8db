// Who hears of a post refused because someone else changed the record: the
// conflict handler that came with the message handler, when the record is
// still in edit; otherwise the message handler, as any refusal. Unattended
// (ZORVIK_MENSAJES=consola) the refusal is printed and the record waits.
#include "tests/support/FakeClient.h"
#include "tests/support/ScopedEnv.h"

#include "components/Application.h"
#include "components/RecordConflict.h"
#include "controls/MessageBoxes.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

const QString kRefusal = QStringLiteral("Otro usuario modificó o borró este registro después de que usted lo leyó.");

DataPacket oneEntity()
{
    DataPacket p;
    p.columns = {{QStringLiteral("COD_ENTI"), FieldType::SmallInt, 0, true},
                 {QStringLiteral("NOM_ENTI"), FieldType::FixedText, 40, false}};
    p.rows = {{1, QStringLiteral("Banco de Bogotá")}};
    return p;
}

// A record in edit whose post the server refuses as a conflict.
struct Editing : zorvik::test::FakeClient {
    Editing()
        : FakeClient(QStringLiteral("QryNmEntid"), QStringLiteral("DtsPNmEntid"), oneEntity())
    {
        server->refuseWritesWith = kRefusal;
        server->refuseAsConflict = true;
        ds.open();
        ds.edit();
        ds.fieldByName(QStringLiteral("NOM_ENTI")).setValue(QStringLiteral("Banco de Occidente"));
    }
};

// The application's handlers, put back after the test.
struct KeepHandlers {
    ~KeepHandlers() { Application::instance().setMessageHandler(nullptr); }
};

TEST(ConflictMessages, goToTheConflictHandlerOnlyWhenOneCameWithTheMessagesAndTheRecordIsInEdit)
{
    struct Case {
        const char* name;
        bool conflictHandler;
        bool stillEditing; // the record is in edit when the refusal is shown
        bool conflictShown;
    };
    const Case cases[] = {
        {"a host's own messages", false, true, false},
        {"messages with a conflict handler", true, true, true},
        {"a record no longer in edit", true, false, false},
    };
    const KeepHandlers keep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editing e;
        QStringList messages;
        const RecordConflict* seen = nullptr;
        DataSet* named = nullptr;
        Application::instance().setMessageHandler(
            [&](MessageKind kind, const QString& text) {
                EXPECT_EQ(kind, MessageKind::Error);
                messages << text;
                return true;
            },
            c.conflictHandler ? Application::ConflictHandler([&](const RecordConflict& r) {
                seen = &r;
                named = r.dataSet();
            })
                              : Application::ConflictHandler());
        try {
            e.ds.post();
            ADD_FAILURE() << "the refused post was taken as done";
        } catch (const RecordConflict& refusal) {
            EXPECT_EQ(refusal.dataSet(), &e.ds) << "the refusal names the dataset whose post it refused";
            EXPECT_EQ(refusal.message(), kRefusal);
            if (!c.stillEditing)
                e.ds.cancel();
            Application::reportException(std::current_exception());
        }
        EXPECT_EQ(seen != nullptr, c.conflictShown);
        EXPECT_EQ(messages.isEmpty(), c.conflictShown) << messages.join(QLatin1Char('\n')).toStdString();
        if (c.conflictShown)
            EXPECT_EQ(named, &e.ds);
        else
            EXPECT_EQ(messages, QStringList{kRefusal});
        EXPECT_EQ(e.ds.isEditing(), c.stillEditing) << "showing the refusal changes nothing of the record";
    }
}

TEST(ConflictMessages, unattendedTheRefusalIsPrintedAndTheRecordWaitsInEdit)
{
    const KeepHandlers keep;
    const zorvik::test::ScopedEnv console("ZORVIK_MENSAJES", "consola");
    Application::instance().setMessageHandler(nullptr);
    installDefaultMessages();
    Editing e;
    testing::internal::CaptureStderr();
    Application::guarded([&] { e.ds.post(); }); // a box here would wait for ever
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(QString::fromStdString(printed), QStringLiteral("Error: ") + kRefusal + QLatin1Char('\n'));
    EXPECT_TRUE(e.ds.isEditing());
    EXPECT_EQ(e.ds.fieldByName(QStringLiteral("NOM_ENTI")).displayText(), QStringLiteral("Banco de Occidente"));
}

} // namespace
