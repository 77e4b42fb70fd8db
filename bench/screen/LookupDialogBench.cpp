// The lookup dialog over a company's third parties (10 000 to 1 000 000):
// its open until the grid's first page is painted, against the statement
// stepped with the sqlite3 C API into typed columns and a bare QPainter
// page; one keystroke of its incremental search that matches nothing,
// which must cost the same whatever the number of rows; and the first
// keystroke after an open.
#include "appserver/AppServer.h"
#include "appserver/LoadGenerator.h"
#include "bench/screen/RawRead.h"
#include "bench/support/RawSqlite.h"
#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/Field.h"
#include "controls/ZSDBQbe.h"
#include "controls/ZorvikDBGrid.h"
#include "controls/ZsCmbCodigo.h"
#include "lookup/DLLUFORM.h"
#include "lookup/EstadoCaptura.h"
#include "lookup/TCaptura.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace zorvik;

namespace {

const char* const kStatement = " SELECT COD_TERC, NOM_TERC, APE_TERC  FROM GN_TERCE              WHERE (COD_EMPR = 1) ";

struct ThirdParties {
    QTemporaryDir dir;
    QString file;
    QByteArray user;
    Connection conn;
    std::unique_ptr<TCaptura> dialog = std::make_unique<TCaptura>();
    explicit ThirdParties(int count)
    {
        qputenv("ZORVIK_DATA_DIR", dir.path().toLocal8Bit());
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        file = dir.filePath(QStringLiteral("third.sqlite"));
        user = demo.user.toUtf8();
        const ConnectionParams params{QStringLiteral("SQLite"), QString(), file, demo.user, demo.password};
        appsrv::generateLoad(params, appsrv::LoadSpec{1, 10, count});
        conn.attach(std::shared_ptr<RemoteServer>(appsrv::createServer(params)));
        Application::instance().setTag(1);
        // As the lookup routine prepares the dialog before showing it.
        ClientDataSet& cds = *dialog->CdsTmp;
        cds.setRemoteServer(&conn);
        cds.setCommandText(QString::fromLatin1(kStatement));
        dialog->ZSDBQbe1->SetDataset(&cds);
        dialog->ZSDBQbe1->Tag = 1;
    }
    // The dialog's own show: the statement runs, the grid takes the rows
    // and sizes its columns, and paints its first page.
    void open()
    {
        dialog->FormShow();
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(dialog->DBGrid1->grab());
    }
    static std::map<int, std::unique_ptr<ThirdParties>>& made()
    {
        static std::map<int, std::unique_ptr<ThirdParties>> all;
        return all;
    }
    static ThirdParties& get(int count)
    {
        auto& t = made()[count];
        if (!t)
            t = std::make_unique<ThirdParties>(count);
        return *t;
    }
};

void BM_LookupDialogOpen(benchmark::State& state)
{
    ThirdParties& t = ThirdParties::get(int(state.range(0)));
    for (auto _ : state)
        t.open();
    state.counters["rows"] = t.dialog->CdsTmp->recordCount();
}
BENCHMARK(BM_LookupDialogOpen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawLookupOpen(benchmark::State& state)
{
    ThirdParties& t = ThirdParties::get(int(state.range(0)));
    const bench::RawSqlite db = bench::openRawReader(t.file.toUtf8());
    // The third parties of the signed-in user's companies only, as the
    // reader reads GN_TERCE.
    const QByteArray sql = QByteArray(kStatement)
                               .replace("GN_TERCE", bench::ofUsersCompanies("GN_TERCE", t.user))
                               .replace("(COD_EMPR = 1)", "(COD_EMPR = ?)");
    size_t read = 0;
    for (auto _ : state) {
        const bench::RawTable rows = bench::rawRead(db.get(), sql.constData(), 1);
        benchmark::DoNotOptimize(bench::rawPaintFirstPage(rows, 546, 327, 20, 120));
        read = rows.rows;
    }
    state.counters["rows"] = double(read);
}
BENCHMARK(BM_RawLookupOpen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search by the name column, as the user picks it, and the name of
// the record the open left current.
QString searchByName(TCaptura& d)
{
    d.CmbCampos->setCurrentIndex(d.CmbCampos->codes().indexOf(QStringLiteral("NOM_TERC")));
    return d.CdsTmp->fieldByName(QStringLiteral("NOM_TERC")).asString().trimmed();
}

// Typing on after a name that exists: each key (alternately a letter and
// its backspace) leaves a text no name begins with. The user's pause after
// the first key lets the events build the sorted index.
void BM_IncrementalSearchKeystrokeNoMatch(benchmark::State& state)
{
    ThirdParties& t = ThirdParties::get(int(state.range(0)));
    t.open();
    TCaptura& d = *t.dialog;
    d.CdsTmp->readToEnd();
    const QString name = searchByName(d);
    const QString texts[2] = {name + QStringLiteral("z"), name + QStringLiteral("zq")};
    QElapsedTimer first;
    first.start();
    d.edtBusqueda->setText(texts[0]);
    state.counters["first_key_ms"] = double(first.nsecsElapsed()) / 1e6;
    QElapsedTimer built;
    built.start();
    while (d.CdsTmp->buildsSearchIndex())
        QCoreApplication::processEvents();
    state.counters["index_built_ms"] = double(built.nsecsElapsed()) / 1e6;
    int i = 1;
    for (auto _ : state)
        d.edtBusqueda->setText(texts[i++ & 1]);
    state.counters["rows"] = d.CdsTmp->recordCount();
}
BENCHMARK(BM_IncrementalSearchKeystrokeNoMatch)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The first key typed after an open (its first letter of the current
// name), before any event has run: nothing of the rows is sorted yet.
void BM_IncrementalSearchFirstKeystroke(benchmark::State& state)
{
    ThirdParties& t = ThirdParties::get(int(state.range(0)));
    TCaptura& d = *t.dialog;
    for (auto _ : state) {
        state.PauseTiming();
        t.open();
        // Every row read: while rows still arrive a key waits for them, in
        // the read's own progress, which the open's rows measure.
        d.CdsTmp->readToEnd();
        d.edtBusqueda->clear();
        const QString key = searchByName(d).left(1);
        state.ResumeTiming();
        d.edtBusqueda->setText(key);
    }
    state.counters["rows"] = d.CdsTmp->recordCount();
}
// An open of a million rows takes a third of a second: a few keys are enough.
BENCHMARK(BM_IncrementalSearchFirstKeystroke)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// The dialogs go while the application object still lives.
void dropLookupDialogs()
{
    ThirdParties::made().clear();
}
