// Locating a record among 10 000 to 1 000 000 with the options of the
// lookup dialog's incremental search (case-insensitive, partial key), the
// last record being the one wanted, against a walk over the same texts.
#include "components/MemDataSet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace zorvik;

namespace {

class Rows : public DataSet {
public:
    explicit Rows(int n)
        : DataSet(nullptr, QStringLiteral("CdsTmp"))
    {
        addField(QStringLiteral("COD_TERC"), FieldType::Double);
        addField(QStringLiteral("NOM_TERC"), FieldType::FixedText, 40);
        addField(QStringLiteral("APE_TERC"), FieldType::FixedText, 40);
        for (int i = 0; i < n; ++i)
            data_.append(Row{double(1000000 + i), QStringLiteral("Nombre %1").arg(i, 6, 10, QLatin1Char('0')),
                             QStringLiteral("Apellido %1").arg(i)});
    }

protected:
    void internalOpen(RowTable& rows) override { rows = data_; }

private:
    RowTable data_;
};

void BM_LocatePartialCaseInsensitive(benchmark::State& state)
{
    const int n = int(state.range(0));
    Rows ds(n);
    ds.open();
    // The wanted row is the last one: the whole list is searched.
    const QVariantList key{QStringLiteral("nombre %1").arg(n - 1, 6, 10, QLatin1Char('0'))};
    for (auto _ : state) {
        ds.first();
        benchmark::DoNotOptimize(ds.locate(QStringLiteral("NOM_TERC"), key, {true, true}));
    }
    state.SetLabel("rows searched to the last");
}
BENCHMARK(BM_LocatePartialCaseInsensitive)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same walk done by hand over the same rows: the floor for locate.
void BM_RawScanPartialCaseInsensitive(benchmark::State& state)
{
    const int n = int(state.range(0));
    Rows ds(n);
    ds.open();
    const QString key = QStringLiteral("nombre %1").arg(n - 1, 6, 10, QLatin1Char('0'));
    QList<QString> names;
    for (int i = 0; i < n; ++i)
        names.append(QStringLiteral("Nombre %1").arg(i, 6, 10, QLatin1Char('0')));
    for (auto _ : state) {
        int found = -1;
        for (int i = 0; i < names.size(); ++i)
            if (names[i].startsWith(key, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_RawScanPartialCaseInsensitive)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
