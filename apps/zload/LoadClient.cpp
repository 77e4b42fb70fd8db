/*
 * Runs one simulated user against the application server and logs what it did, how long it took
 * and what was refused. After signing in and opening a company, a seeded random generator picks
 * one operation after another. Writes start from the client's own view of the load rows, which is
 * refreshed by page reads and after refusals and may be stale in between, because other clients
 * change the same rows. Signing in must come first, then the first read of the records, since that
 * read supplies the column positions all row access depends on.
 */
#include "apps/zload/LoadClient.h"

#include "apps/zload/LoadRows.h"
#include "apps/zload/LookupReader.h"
#include "apps/zload/PageRead.h"
#include "appserver/AppServer.h"
#include "components/UserError.h"

#include <chrono>
#include <map>
#include <random>

namespace zload {

using zorvik::ColumnDef;
using zorvik::DataPacket;
using zorvik::FieldType;
using zorvik::ParamList;
using zorvik::RecordChange;
using zorvik::Row;

// Start times, end times and deadlines all come from this clock, so they can be compared between
// threads of the process. It counts from an arbitrary point and says nothing about the time of
// day.
qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

const QString kRecords = QStringLiteral("DtsPNmECoPr");
const QString kOpSignIn = QStringLiteral("iniciar sesión");
const QString kOpOpen = QStringLiteral("abrir empresa");
const QString kOpRead = QStringLiteral("leer página");

using Edits = std::map<QString, QVariant>; // column -> value a write sets

// Compares old and new values as well as kind and columns, so that a change altered in place by a
// failed post is noticed.
bool sameChange(const RecordChange& a, const RecordChange& b)
{
    return a.kind == b.kind && a.columns == b.columns && a.oldValues == b.oldValues && a.newValues == b.newValues;
}

// Holds the state of one run. The packet, the column positions and the view belong together: rows
// are plain lists of values, readable only through the positions taken from the first packet.
class Client {
public:
    explicit Client(const ClientSettings& s)
        : s_(s),
          rng_(s.seed)
    {
        log_.client = s.client;
        log_.user = s.params.user;
    }

    // A failed sign-in or opening skips the operations but still returns a log with its end time.
    // The deadline is looked at between operations, so the last one may finish after it. The log
    // is moved out at the end, so this can be called once per object.
    ClientLog run()
    {
        log_.startNs = steadyNowNs();
        try {
            if (signIn() && openCompany())
                for (int n = 0; n < s_.maxOperations && steadyNowNs() < s_.deadlineNs; ++n)
                    step();
        } catch (const std::exception& e) {
            log_.failures << QStringLiteral("error inesperado: %1").arg(zorvik::messageOf(e));
        }
        log_.endNs = steadyNowNs();
        return std::move(log_);
    }

private:
    // Times `f`; a refusal is a response too and counts in the latencies.
    template <class F>
    bool timed(const QString& op, F&& f)
    {
        // A UserError becomes a failure line and a false result. Other exceptions pass through to
        // run(), which ends the client, and leave no latency behind.
        const qint64 start = steadyNowNs();
        bool ok = true;
        try {
            f();
        } catch (const zorvik::UserError& e) {
            ok = false;
            log_.failures << QStringLiteral("%1: %2").arg(op, e.message());
        }
        log_.latencies[op].push_back(double(steadyNowNs() - start) / 1e6);
        return ok;
    }

    bool signIn()
    {
        return timed(kOpSignIn, [this] {
            server_ = appsrv::createServer(s_.params);
            user_ = server_->session().userCode;
            lookups_ = std::make_unique<LookupReader>(*server_);
        });
    }

    // The slot wraps around the user's companies: with 3 of them, slot 4 opens the one at index 1.
    // An empty list is thrown as a UserError, since the remainder would divide by zero; timed()
    // logs it and run() then does no operations.
    bool openCompany()
    {
        return timed(kOpOpen, [this] {
            const DataPacket allowed = server_->fetch(QStringLiteral("DtsPCdsGnUempr"), {}, {});
            if (allowed.rows.isEmpty())
                throw zorvik::UserError(QStringLiteral("El usuario %1 no tiene empresas.").arg(user_));
            company_ =
                allowed.rows[s_.companySlot % allowed.rows.size()][allowed.columnIndex(QStringLiteral("COD_EMPR"))]
                    .toInt();
            log_.company = company_;
            lookups_->openCompany(company_);
            readRecords();
        });
    }

    // Out of 100 draws about 40 read, 35 edit, 15 insert and 10 delete: 74 still edits, 75
    // inserts. An edit with no row to change becomes an insert, and an insert with no free account
    // becomes a delete, which does nothing when there is no row either, so the chain ends.
    void step()
    {
        const int dice = int(rng_() % 100);
        if (dice < 40)
            readPage();
        else if (dice < 75)
            edit();
        else if (dice < 90)
            insert();
        else
            remove();
    }

    // ---- reads ----

    static zorvik::ParamValue param(const QString& name, FieldType type, const QVariant& value)
    {
        return {name, type, value};
    }

    ParamList companyFilter() const { return {param(QStringLiteral("COD_EMPR"), FieldType::SmallInt, company_)}; }

    QVariant value(const Row& row, const QString& column) const { return row[packetIndex(column)]; }

    // Finds a column whatever its case, because the positions are stored under upper-case names. A
    // missing column throws instead of giving -1, which would index outside the row. Needs
    // takeColumns() to have run.
    int packetIndex(const QString& column) const
    {
        const int i = columnIndex_.value(column.toUpper(), -1);
        if (i < 0)
            throw zorvik::UserError(QStringLiteral("El proveedor %1 no envió la columna %2.").arg(kRecords, column));
        return i;
    }

    static bool isLoadAccount(const QString& account) { return account.startsWith(QLatin1String(kAccountPrefix)); }

    // The account is trimmed so that a value padded with blanks matches the names from
    // hotAccount() and ownAccount(), which accounts() looks up in the view.
    void remember(const Row& row)
    {
        const QString account = value(row, QStringLiteral("COD_CUEN")).toString().trimmed();
        view_[account] = row;
        log_.seen.emplace(rowKey(company_, account), canonicalText(value(row, kTokenColumn)));
    }

    // The layout of the first packet is kept for the whole run. Later packets must bring the same
    // columns in the same order, or rows would be read and written at the wrong positions.
    void takeColumns(const DataPacket& p)
    {
        if (!columns_.isEmpty())
            return;
        columns_ = p.columns;
        for (int i = 0; i < columns_.size(); ++i)
            columnIndex_.insert(columns_[i].name.toUpper(), i);
    }

    // The company's records, read into the packet kept from read to read as
    // the screen's dataset reads into its own; the load rows among them
    // replace what the client knew of the load rows.
    const DataPacket& readRecords()
    {
        // The columns must be taken before packetIndex() is used below. Clearing the view also
        // drops rows that others have deleted since the last read.
        readCompanyRecords(*server_, company_, records_);
        takeColumns(records_);
        view_.clear();
        const int account = packetIndex(QStringLiteral("COD_CUEN"));
        for (qsizetype i = 0; i < records_.rows.size(); ++i)
            if (isLoadAccount(records_.rows.value(i, account).toString())) // a whole row only for the load's own
                remember(records_.rows.row(i));
        return records_;
    }

    // One row again, after a refusal: what the client knows of it is stale.
    void rereadRow(const QString& account)
    {
        // When the row no longer exists the view is left without it, which edit() and insert()
        // take to mean that the account is free.
        ParamList filter = companyFilter();
        filter << param(QStringLiteral("COD_CUEN"), FieldType::FixedText, account);
        const DataPacket p = server_->fetch(kRecords, QStringLiteral("SELECT * FROM NM_ECOPR"), filter);
        view_.erase(account);
        for (const Row& row : p.rows)
            remember(row);
    }

    void readPage()
    {
        timed(kOpRead, [this] {
            const DataPacket& p = readRecords();
            if (p.rows.isEmpty())
                return;
            // The page may start at any record, so near the end it can be shorter than pageSize;
            // the loop below therefore goes by the number of names returned.
            const int first = int(rng_() % p.rows.size());
            const std::vector<DisplayNames> names = readPageNames(*lookups_, p, first, s_.pageSize);
            for (int i = 0; i < int(names.size()); ++i) {
                const QString account =
                    p.rows.value(first + i, packetIndex(QStringLiteral("COD_CUEN"))).toString().trimmed();
                // Missing names are a failure just for load rows, whose entity and branch newRow()
                // fills in from fixedKey().
                if (isLoadAccount(account) && (names[size_t(i)].entity.isEmpty() || names[size_t(i)].branch.isEmpty()))
                    log_.failures
                        << QStringLiteral("los nombres de la fila %1 llegaron vacíos").arg(rowKey(company_, account));
            }
        });
    }

    // ---- writes ----

    QString nextToken(const char* what)
    {
        // Gives texts such as "Expedidor c3 e17" for client 3 and its 17th token. As client
        // numbers are unique in the run and the sequence only grows, a token found in a row leads
        // back to one write in the logs.
        return QStringLiteral("%1 c%2 e%3").arg(QLatin1String(what)).arg(s_.client).arg(++sequence_);
    }

    template <class T>
    const T& pick(const QList<T>& list)
    {
        // The list must not be empty: the remainder would divide by zero.
        return list[int(rng_() % list.size())];
    }

    // What an edit or an insert writes, the audit stamp as the screen sets it.
    Edits randomEdits(bool inserting)
    {
        static const QStringList posts{QStringLiteral("Gerente"), QStringLiteral("Director"),
                                       QStringLiteral("Tesorero"), QStringLiteral("Pagador"),
                                       QStringLiteral("Subgerente")};
        static const QStringList means{QStringLiteral("AC"), QStringLiteral("TT"), QStringLiteral("CH"),
                                       QStringLiteral("EF"), QStringLiteral("GR")};
        Edits e;
        e[QStringLiteral("ACT_USUA")] = user_;
        e[QStringLiteral("ACT_ESTA")] = inserting ? QStringLiteral("A") : QStringLiteral("M");
        e[QStringLiteral("NIT_ENTI")] = double(860000000 + rng_() % 1000000);
        // The number is padded to three digits, so 7 gives "26-01-01-007 Carga".
        e[QStringLiteral("POS_CINS")] = QStringLiteral("26-01-01-%1 Carga").arg(rng_() % 1000, 3, 10, QLatin1Char('0'));
        e[QStringLiteral("CAR_GORD")] = pick(posts);
        e[QStringLiteral("MED_PAGO")] = pick(means);
        e[QStringLiteral("TIP_EXDR")] = int(1 + rng_() % 11);
        e[QStringLiteral("CAR_GXDR")] = pick(posts);
        const QList<double>& third = lookups_->thirdParties();
        // About one value in ten is null even when there are third parties to choose from, so that
        // nulls are written too. The null carries the column's type, double here and int for
        // COD_CONT below.
        e[QStringLiteral("COD_PILA")] =
            third.isEmpty() || rng_() % 10 == 0 ? QVariant(QMetaType::fromType<double>()) : QVariant(pick(third));
        const QList<int>& codes = lookups_->accountingCodes();
        e[QStringLiteral("COD_CONT")] = codes.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(pick(codes));
        return e;
    }

    // Works on its own copy, so the caller's row stays as the original values of the change. The
    // time is asked of the server before post() starts its clock and so is not part of the write's
    // latency.
    Row applied(Row row, const Edits& edits, const QString& token) const
    {
        for (const auto& [column, v] : edits)
            row[packetIndex(column)] = v;
        row[packetIndex(QStringLiteral("ACT_HORA"))] = server_->call(QStringLiteral("BuscarFechaServidor"), noArgs_);
        row[packetIndex(kTokenColumn)] = token;
        return row;
    }

    // Rows of one company differ in COD_CUEN alone among the columns set here; the others come
    // from fixedKey(). The remaining columns stay unset until applied() writes the edits, the time
    // and the token.
    Row newRow(const QString& account) const
    {
        Row row(columns_.size());
        const FixedKey k = fixedKey(company_);
        row[packetIndex(QStringLiteral("COD_EMPR"))] = company_;
        row[packetIndex(QStringLiteral("COD_SECC"))] = k.branch;
        row[packetIndex(QStringLiteral("TIP_ECPR"))] = k.level;
        row[packetIndex(QStringLiteral("COD_CCOS"))] = k.relatedCode;
        row[packetIndex(QStringLiteral("TIP_ENTI"))] = k.entityType;
        row[packetIndex(QStringLiteral("COD_ENTI"))] = k.entity;
        row[packetIndex(QStringLiteral("COD_CUEN"))] = account;
        row[packetIndex(QStringLiteral("TIP_CUEN"))] = k.accountType;
        return row;
    }

    // Uses the same columns and the same text form as readLoadRows(), so that logged values can be
    // compared with those read from the database.
    Values checkedValues(const Row& row) const
    {
        Values v;
        for (const QString& c : checkedColumns())
            v.insert(c, canonicalText(value(row, c)));
        return v;
    }

    // Posts one change and logs it; true when the server acknowledged it.
    // After a refusal the change the client holds (original and edited
    // values) must be what it sent, so that the edit can be posted again.
    bool post(RecordChange change, const QString& account, const QString& token, bool retry)
    {
        WriteEntry w;
        w.client = s_.client;
        w.kind = change.kind == RecordChange::Kind::Insert   ? WriteKind::Insert
                 : change.kind == RecordChange::Kind::Update ? WriteKind::Update
                                                             : WriteKind::Delete;
        w.key = rowKey(company_, account);
        w.token = token;
        w.retry = retry;
        // An insert has no old row to take a token from, and a delete has no new values to log.
        if (change.kind != RecordChange::Kind::Insert)
            w.oldToken = canonicalText(value(change.oldValues, kTokenColumn));
        if (change.kind != RecordChange::Kind::Delete)
            w.values = checkedValues(change.newValues);
        // The copy is taken before the call because applyChange() is given the change itself and
        // could alter it.
        const RecordChange held = change;
        const QString op = kindName(w.kind);
        w.startNs = steadyNowNs();
        try {
            server_->applyChange(kRecords, change);
            w.acknowledged = true;
        } catch (const zorvik::UserError& e) {
            w.refusal = e.message();
            w.changeKept = sameChange(change, held);
            ++log_.refusals[op];
        }
        w.endNs = steadyNowNs();
        log_.latencies[op].push_back(double(w.endNs - w.startNs) / 1e6);
        const bool ok = w.acknowledged;
        log_.writes.push_back(std::move(w));
        return ok;
    }

    // Lists the accounts that the client's view holds, or those it lacks. With 6 shared rows of
    // which 4 are in the view, the shared list has 4 names when present is true and 2 when it is
    // false. Shared names win three times out of four when both lists have some; the result is
    // empty when neither has.
    QStringList accounts(bool present)
    {
        QStringList hot, own;
        for (int i = 0; i < s_.hotRows; ++i)
            if (view_.count(hotAccount(i)) == (present ? 1u : 0u))
                hot << hotAccount(i);
        for (int i = 0; i < s_.ownRows; ++i)
            if (view_.count(ownAccount(s_.client, i)) == (present ? 1u : 0u))
                own << ownAccount(s_.client, i);
        // Mostly the shared rows, so that clients meet on the same records.
        if (!hot.isEmpty() && (own.isEmpty() || rng_() % 4 != 0))
            return hot;
        return own;
    }

    void edit()
    {
        const QStringList present = accounts(true);
        if (present.isEmpty())
            return insert();
        const QString account = pick(present);
        const Edits edits = randomEdits(false);
        const QString token = nextToken("Expedidor");
        // The original comes from the view and may be out of date when another client wrote the
        // row since; the refusal that follows is an expected outcome of the load.
        const Row original = view_.at(account);
        const Row edited = applied(original, edits, token);
        if (post({RecordChange::Kind::Update, columns_, original, edited}, account, token, false)) {
            view_[account] = edited;
            return;
        }
        // The user read the message, looks at the record again and posts the same values.
        rereadRow(account);
        const auto fresh = view_.find(account);
        // Another client deleted the row meanwhile, so there is nothing left to post the edit
        // over.
        if (fresh == view_.end())
            return;
        // The retry gets a token of its own, so that the log tells which of the two posts reached
        // the row. A second refusal is not retried, and the view keeps the row as just read.
        const QString retryToken = nextToken("Expedidor");
        const Row retried = applied(fresh->second, edits, retryToken);
        if (post({RecordChange::Kind::Update, columns_, fresh->second, retried}, account, retryToken, true))
            view_[account] = retried;
    }

    // An account is free as far as this client knows; another may have inserted it already. After
    // a refusal the row is read again, so that later operations treat it as present.
    void insert()
    {
        const QStringList absent = accounts(false);
        if (absent.isEmpty())
            return remove();
        const QString account = pick(absent);
        const QString token = nextToken("Expedidor");
        const Row row = applied(newRow(account), randomEdits(true), token);
        if (post({RecordChange::Kind::Insert, columns_, {}, row}, account, token, false))
            view_[account] = row;
        else
            rereadRow(account);
    }

    // The token is made for the log alone, as a deleted row cannot hold one. A refused delete is
    // not tried again; the row is read afresh instead.
    void remove()
    {
        const QStringList present = accounts(true);
        if (present.isEmpty())
            return;
        const QString account = pick(present);
        if (post({RecordChange::Kind::Delete, columns_, view_.at(account), {}}, account, nextToken("Borrado"), false))
            view_.erase(account);
        else
            rereadRow(account);
    }

    const ClientSettings& s_;
    std::mt19937 rng_;
    ClientLog log_;
    // Declared before the lookup reader, which is built on it, so that the reader is destroyed
    // first.
    std::unique_ptr<zorvik::RemoteServer> server_;
    std::unique_ptr<LookupReader> lookups_;
    QString user_;
    int company_ = 0;
    int sequence_ = 0;
    QList<ColumnDef> columns_;
    QHash<QString, int> columnIndex_;
    DataPacket records_;          // the company's records as last read
    std::map<QString, Row> view_; // account -> the load row as this client last knew it
    // Mutable so that applied(), which is const, can pass it as the argument list of a server
    // call.
    mutable QVariantList noArgs_;
};

} // namespace

// The client keeps a reference to the settings, which is enough because it lives no longer than
// this call.
ClientLog runClient(const ClientSettings& settings)
{
    return Client(settings).run();
}

} // namespace zload
