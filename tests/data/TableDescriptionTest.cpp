// Each table is described three times: by the schema the database is made
// from, by the server's table definition (what its providers read, write and
// name in messages) and by the data module's stored fields. These keep the
// three the same, so that a column added to one and forgotten in another
// fails here instead of in a user's post.
#include "tests/data/DataModuleFixture.h"

#include "appserver/TableDef.h"

using namespace zorvik;
using namespace nmecopr::test;

namespace {

TEST(TableDescription, theRecordFieldsAreTheServersColumnsOfTheParameterTable)
{
    TDtmNmECoPr dm(nullptr);
    const appsrv::TableDef& table = appsrv::parameterTable();
    QList<const Field*> stored;
    for (const Field* f : dm.QryNmECoPr->fields())
        if (f->kind() == FieldKind::Data)
            stored << f;
    ASSERT_EQ(stored.size(), table.columns.size());
    for (int i = 0; i < stored.size(); ++i) {
        const appsrv::ColumnSpec& column = table.columns[i];
        SCOPED_TRACE(column.name.toStdString());
        EXPECT_EQ(stored[i]->fieldName(), column.name);
        EXPECT_EQ(stored[i]->dataType(), column.type);
        EXPECT_EQ(stored[i]->size(), column.size);
        EXPECT_EQ(stored[i]->isKey(), column.key);
        EXPECT_EQ(stored[i]->displayLabel(), column.label);
        EXPECT_EQ(stored[i]->isIdentity(), column.identity);
    }
    EXPECT_EQ(dm.QryNmECoPr->SMainTable, table.name);
}

enum class Backend { SQLite, PostgreSQL };

void PrintTo(Backend b, std::ostream* os)
{
    *os << (b == Backend::SQLite ? "SQLite" : "PostgreSQL");
}

class TableDescriptionInDatabase : public ::testing::TestWithParam<Backend> {};

// "NAME:width:key" per column in stored order; width is a CHAR's length,
// 0 for any other type; key is 1 for a column of the primary key.
QString describedColumns(const appsrv::TableDef& table)
{
    QStringList out;
    for (const appsrv::ColumnSpec& c : table.columns)
        out << QStringLiteral("%1:%2:%3")
                   .arg(c.name)
                   .arg(c.type == FieldType::FixedText ? c.size : 0)
                   .arg(c.key ? 1 : 0);
    return out.join(QLatin1Char(','));
}

QString storedColumns(const TestDatabase& db, Backend backend, const QString& table)
{
    const QString sql =
        backend == Backend::SQLite
            ? QStringLiteral(
                  "SELECT group_concat(d, ',') FROM ("
                  " SELECT upper(name) || ':' ||"
                  "  CASE WHEN upper(type) LIKE 'CHAR(%' THEN CAST(substr(type, 6, length(type) - 6) AS INTEGER)"
                  "  ELSE 0 END || ':' || (pk > 0) AS d"
                  " FROM pragma_table_info(?) ORDER BY cid)")
            : QStringLiteral(
                  "SELECT string_agg(upper(c.column_name) || ':' ||"
                  "  CASE WHEN c.data_type = 'character' THEN c.character_maximum_length ELSE 0 END || ':' ||"
                  "  (k.column_name IS NOT NULL)::int, ',' ORDER BY c.ordinal_position)"
                  " FROM information_schema.columns c"
                  " LEFT JOIN information_schema.table_constraints t"
                  "  ON t.table_schema = c.table_schema AND t.table_name = c.table_name"
                  "  AND t.constraint_type = 'PRIMARY KEY'"
                  " LEFT JOIN information_schema.key_column_usage k"
                  "  ON k.constraint_name = t.constraint_name AND k.table_schema = c.table_schema"
                  "  AND k.table_name = c.table_name AND k.column_name = c.column_name"
                  " WHERE c.table_schema = current_schema() AND c.table_name = lower(?)");
    return db.scalar(sql, {table}).toString();
}

TEST_P(TableDescriptionInDatabase, theServersTableDefinitionsAreTheSchemasTables)
{
    const std::unique_ptr<TestDatabase> db =
        GetParam() == Backend::SQLite ? TestDatabase::sqlite() : TestDatabase::postgres();
    if (!db)
        GTEST_SKIP() << "no PostgreSQL server (ZORVIK_PG_HOST)";
    for (const appsrv::TableDef* table : {&appsrv::parameterTable(), &appsrv::notesTable(),
                                          &appsrv::savedFiltersTable(), &appsrv::reportLayoutsTable()}) {
        SCOPED_TRACE(table->name.toStdString());
        EXPECT_EQ(storedColumns(*db, GetParam(), table->name), describedColumns(*table));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TableDescriptionInDatabase, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) {
                             return std::string(info.param == Backend::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
