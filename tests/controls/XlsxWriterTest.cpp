// The grid's spreadsheet read back from the file: captions, typed cells,
// hidden columns left out, the header row frozen and bold.
#include "controls/XlsxWriter.h"
#include "components/MemDataSet.h"
#include "components/UserError.h"
#include "controls/DataSetTableModel.h"
#include "controls/ZorvikDBGrid.h"
#include "tests/support/XlsxReadBack.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zorvik {
namespace {

using testing::readXlsx;

// A spreadsheet date is a number of days, with the time as a fraction of a day. Counting from 30
// December 1899 agrees with Excel from March 1900 on. The moment 1999-12-31 18:30 gives 36525 +
// 66600000 / 86400000, about 36525.7708; the divisor is a double so that the fraction is not lost.
double excelSerial(const QDateTime& dt)
{
    return QDate(1899, 12, 30).daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// The grid is declared last and destroyed first, while its data source and dataset still exist.
struct Fixture {
    MemDataSet ds{nullptr, QStringLiteral("CdsHoja")};
    DataSource src{nullptr, QStringLiteral("DtsHoja")};
    ZorvikDBGrid grid;

    Fixture()
    {
        ds.addField(QStringLiteral("COD"), FieldType::FixedText, 6)->setDisplayLabel(QStringLiteral("Código"));
        ds.addField(QStringLiteral("NOMBRE"), FieldType::Text, 40)->setDisplayLabel(QStringLiteral("Nombre"));
        ds.addField(QStringLiteral("VALOR"), FieldType::Double)->setDisplayLabel(QStringLiteral("Valor"));
        ds.addField(QStringLiteral("FECHA"), FieldType::DateTime)->setDisplayLabel(QStringLiteral("Fecha"));
        ds.addField(QStringLiteral("OCULTO"), FieldType::Text, 10)->setDisplayLabel(QStringLiteral("Oculto"));
        ds.open();
        src.setDataSet(&ds);
        grid.setDataSource(&src);
    }
    // Values are matched to fields by position, so a row may be shorter than the five fields but
    // not longer.
    void add(const QVariantList& values)
    {
        ds.append();
        const char* names[] = {"COD", "NOMBRE", "VALOR", "FECHA", "OCULTO"};
        for (int i = 0; i < values.size(); ++i)
            ds.fieldByName(QString::fromLatin1(names[i])).setValue(values.at(i));
        ds.post();
    }
};

TEST(GridXlsx, cellsKeepTheirTypesUnderTheGridsCaptions)
{
    Fixture f;
    const QDateTime day(QDate(2024, 3, 15), QTime(0, 0));
    const QDateTime moment(QDate(1999, 12, 31), QTime(18, 30, 0));
    f.add({QStringLiteral("007"), QStringLiteral("Sede Administrativa Principal"), 1234.5, day, QStringLiteral("x")});
    f.add({QStringLiteral("A1"), QStringLiteral("Dos"), -2, moment, QStringLiteral("y")});
    f.add({QStringLiteral("B2"), QStringLiteral("Sin valores"), QVariant(), QVariant(), QStringLiteral("z")});
    // Column 4 is OCULTO, the last field added, so the other columns keep their positions in the
    // sheet.
    f.grid.setColumnHidden(4, true);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("g.xlsx"));
    // Excel does not accept a colon or square brackets in a sheet name, so this title also tries
    // the writer with a name it cannot use as given.
    writeXlsx(f.grid, path, QStringLiteral("Hoja: [prueba]"));
    const auto sheet = readXlsx(path);

    // Three records and the header make 4 rows. The header is row 0, so record n is found in row
    // n.
    ASSERT_EQ(sheet.rows.size(), 4u);
    // The first cell that scrolls is A2, which means row 1 alone is frozen.
    EXPECT_EQ(sheet.frozenTopLeft, QStringLiteral("A2"));
    const QStringList heads{QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Valor"),
                            QStringLiteral("Fecha")};
    ASSERT_EQ(sheet.rows.front().size(), 4u) << "the hidden column is left out";
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(sheet.rows[0][c].value, heads.at(c));
        EXPECT_TRUE(sheet.boldStyle.at(sheet.rows[0][c].style));
    }

    // A non-empty text marks a text cell; otherwise number and date say what is expected.
    struct Expected {
        int row, col;
        QString text;  // a text cell, or empty
        double number; // otherwise
        bool date;
    };
    const Expected cases[] = {
        {1, 0, QStringLiteral("007"), 0, false}, // a code keeps its zeros
        {1, 1, QStringLiteral("Sede Administrativa Principal"), 0, false},
        {1, 2, {}, 1234.5, false},
        {1, 3, {}, excelSerial(day), true},
        {2, 2, {}, -2, false},
        {2, 3, {}, excelSerial(moment), true},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(::testing::Message() << e.row << "," << e.col);
        const auto* cell = sheet.cell(e.row, e.col);
        ASSERT_NE(cell, nullptr);
        if (!e.text.isEmpty()) {
            // In the XLSX format "s" marks a shared string. The value is compared with the text
            // itself, so the reader has already looked it up.
            EXPECT_EQ(cell->type, QStringLiteral("s"));
            EXPECT_EQ(cell->value, e.text);
            continue;
        }
        EXPECT_TRUE(cell->type.isEmpty()) << "a number, not text";
        // Serials are counted in days, so this tolerance is less than a tenth of a second.
        EXPECT_NEAR(cell->value.toDouble(), e.number, 1e-6);
        // A date is stored as a plain number, and only the cell's style tells it from an amount.
        EXPECT_EQ(sheet.isDate(*cell), e.date);
        EXPECT_FALSE(sheet.boldStyle.at(cell->style));
    }
    // Empty values leave their cells empty.
    for (int c : {2, 3}) {
        // Row 3 is "Sin valores". The cell may be missing or blank, but a 0 or a made-up date
        // would fail.
        const auto* cell = sheet.cell(3, c);
        EXPECT_TRUE(!cell || cell->value.isEmpty());
    }
    // Widths are measured in characters, so the column must hold the 29 of its longest text.
    EXPECT_GE(sheet.widths.at(1), double(QStringLiteral("Sede Administrativa Principal").size()));
    EXPECT_GE(sheet.widths.at(3), 10.0) << "a date fits";
}

TEST(GridXlsx, anUnwritableFileIsTheUsersError)
{
    Fixture f;
    f.add({QStringLiteral("A"), QStringLiteral("Uno"), 1, QVariant(), QVariant()});
    // The directory does not exist, so the file cannot be created; the failure has to arrive as a
    // UserError.
    EXPECT_THROW(writeXlsx(f.grid, QStringLiteral("/nonexistent/dir/g.xlsx"), QStringLiteral("Hoja")), UserError);
}

} // namespace
} // namespace zorvik
