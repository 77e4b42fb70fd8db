#pragma once
// A dataset that works through a provider of the application server
// (SClientDataSet): it reads the provider's records as a stream when it
// opens, the first page at once and the rest in slices, and sends each
// posted or deleted record back through the same provider.
#include "components/Connection.h"
#include "components/DataSet.h"
#include "components/Params.h"
#include "components/RemoteServer.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

namespace zorvik {

class OZORVIKOPR_EXPORT ClientDataSet : public DataSet {
    Q_OBJECT
    Q_PROPERTY(QString ProviderName READ providerName WRITE setProviderName)
    Q_PROPERTY(QString CommandText READ commandText WRITE setCommandText)

public:
    using DataSet::DataSet;
    ~ClientDataSet() override;

    const QString& providerName() const { return provider_; }
    void setProviderName(const QString& p) { provider_ = p; }
    const QString& commandText() const { return commandText_; }
    void setCommandText(const QString& t) { commandText_ = t; }
    Params& params() { return params_; }
    const Params& params() const { return params_; }
    Connection* remoteServer() const { return connection_; }
    void setRemoteServer(Connection* c) { connection_ = c; }

    // Properties of the suite's client dataset; kept for the form settings.
    int Company = 0;
    QString SMainTable;
    bool SAuditFields = true;
    QStringList SQL;

    // Through the provider, with a param (the provider's filter by column)
    // holding the record's identity as it was read (Field::isIdentity), or,
    // for a record read without one, one per key field holding the key.
    std::optional<Row> readStoredRecord() const override;

protected:
    void internalOpen(RowTable& rows) override;
    bool internalHasMore() const override { return stream_ != nullptr; }
    bool internalReadMore(RowTable& rows, int maxRows) override;
    void internalEndRead() override { stream_.reset(); }
    void internalPost(const RecordChange& change) override;
    // A record with audit fields, which the server stamps itself, and a
    // record inserted with an identity field, which the database fills, are
    // read back as written (by identity, or by key for an insert).
    std::optional<Row> storedAfterPost(const RecordChange& change) const noexcept override;

private:
    std::optional<Row> readByKey(const std::function<QVariant(const Field&)>& keyValue) const;

    QString provider_;
    QString commandText_;
    Params params_;
    QPointer<Connection> connection_;
    // The binding of the last open, reused while the columns and the fields stay.
    QList<ColumnDef> lastColumns_;
    quint64 lastFieldsVersion_ = 0;
    QList<int> lastBinding_;
    // The columns of the stream come in the fields' order as they are.
    bool identityBinding_ = true;
    // The read still arriving; none once its last row is in.
    std::unique_ptr<RecordStream> stream_;
};

} // namespace zorvik
