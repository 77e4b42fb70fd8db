#pragma once
// A provider that runs one read-only query: the command text the client sends
// (the lookup and name providers) or a statement of its own (company lists).
// The client's named params fill the statement's ":NAME" placeholders
// (names matched without regard to case); values the server supplies itself,
// such as the signed-in user, take precedence over the client's.
#include "appserver/Driver.h"
#include "appserver/Provider.h"
#include "appserver/SqlText.h"
#include "appserver/TextCache.h"

#include <QHash>

namespace appsrv {

class QueryProvider final : public Provider {
public:
    // Runs the client's command text.
    QueryProvider(QString name, Driver& driver);
    // Runs `statement`; the command text sent by the client is ignored.
    QueryProvider(QString name, Driver& driver, QString statement, QHash<QString, QVariant> serverValues = {});

    zorvik::DataPacket fetch(const QString& commandText, const zorvik::ParamList& params) override;
    void fetchInto(const QString& commandText, const zorvik::ParamList& params, zorvik::PacketSink into) override;
    std::unique_ptr<RowCursor> openStream(const QString& commandText, const zorvik::ParamList& params,
                                          QList<zorvik::ColumnDef>& columns) override;

private:
    Driver& driver_;
    const QString statement_;
    const QHash<QString, QVariant> serverValues_; // keys upper case
    // What the scan of each client text found: the statement to prepare
    // (without a final ';' and what follows it) and its placeholders, and
    // for each placeholder the server's own value (in serverValues_, which
    // never changes), or null where the client's param fills it.
    struct Scanned {
        StatementScan scan;
        QList<const QVariant*> serverValues;
    };
    // The scan of `text`, made and checked on its first read; throws UserError.
    Scanned scan(const QString& text) const;
    // Runs `read(scan, bindings)` with the bindings of the text (the
    // provider's own statement or the client's) filled from `params`; the
    // values they borrow are theirs for that call only.
    template <class Read>
    auto withBindings(const QString& commandText, const zorvik::ParamList& params, Read&& read);
    TextCache<const Scanned> scanned_{256};
    // Of the last read, refilled by the next; between reads they borrow
    // nothing (BindingLoans).
    Bindings bindings_;
    // The name of the client's param that filled each binding last: a
    // client sends the same names, each one string, read after read.
    QVarLengthArray<QString, 8> clientNames_;
};

} // namespace appsrv
