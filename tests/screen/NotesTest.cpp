// Notes of the screen's records, kept by the application server: the
// branch's note of the edit panel and the frame's note of the whole record.
#include "tests/screen/ScreenFixture.h"

#include "controls/ZNotas.h"

#include <gtest/gtest.h>

using namespace zorvik;
using zorvik::test::Screen;

namespace {

TEST(ScreenNotes, areStoredPerRecordAndReadBack)
{
    Screen s;
    for (ZNotas* notes : {s.frm->ZNotas1, s.frm->NotasZorvik}) {
        SCOPED_TRACE(notes->objectName().toStdString());
        s.records().first();
        EXPECT_EQ(notes->readNote(), QString());
        notes->writeNote(QStringLiteral("Revisar la cuenta con tesorería"));
        EXPECT_EQ(notes->readNote(), QStringLiteral("Revisar la cuenta con tesorería"));
        s.records().last();
        EXPECT_NE(notes->currentKey(), QString());
        notes->writeNote(QString()); // nothing to remove on another record
        s.records().first();
        EXPECT_EQ(notes->readNote(), QStringLiteral("Revisar la cuenta con tesorería"));
        notes->writeNote(QString());
        EXPECT_EQ(notes->readNote(), QString());
    }
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace
