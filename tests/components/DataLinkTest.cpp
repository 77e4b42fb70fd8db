// Links between a data source and its controls: what each control hears,
// and that a control that goes away hears nothing more.
#include "DataLink.h"
#include "DataSet.h"
#include "DataSource.h"
#include "MemDataSet.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zorvik;

namespace {

struct Recorder : DataLink {
    QStringList heard;
    void activeChanged() override { heard << QStringLiteral("active"); }
    void editingChanged() override { heard << QStringLiteral("editing"); }
    void rowInserted(int r) override { heard << QStringLiteral("inserted %1").arg(r); }
    void rowRemoved(int r) override { heard << QStringLiteral("removed %1").arg(r); }
    void currentRowChanged(int r) override { heard << QStringLiteral("current %1").arg(r); }
};

TEST(DataLink, hearsStateAndRowsOfTheDataSetOfItsSource)
{
    MemDataSet ds(nullptr, QStringLiteral("Cds"));
    ds.addField(QStringLiteral("COD"), FieldType::SmallInt);
    DataSource src;
    src.setDataSet(&ds);
    Recorder link;
    link.setDataSource(&src);
    link.heard.clear();
    ds.open();
    ds.append();
    ds.cancel();
    EXPECT_EQ(link.heard, (QStringList{QStringLiteral("active"), QStringLiteral("current -1"),
                                       QStringLiteral("inserted 0"), QStringLiteral("editing"),
                                       QStringLiteral("current 0"), QStringLiteral("editing"),
                                       QStringLiteral("removed 0"), QStringLiteral("current -1")}));
}

TEST(DataLink, thatIsGoneHearsNothingMore)
{
    MemDataSet ds(nullptr, QStringLiteral("Cds"));
    ds.addField(QStringLiteral("COD"), FieldType::SmallInt);
    DataSource src;
    src.setDataSet(&ds);
    // Freed on the heap, so that the sanitizer run sees any later call.
    auto gone = std::make_unique<Recorder>();
    gone->setDataSource(&src);
    gone.reset();
    Recorder stays;
    stays.setDataSource(&src);
    ds.open();
    ds.append(); // a row event reaching the destroyed link would crash here
    ds.cancel();
    ds.close();
    EXPECT_FALSE(stays.heard.isEmpty());
}

} // namespace
