/*
 * Both fetch methods go through note(), which records the provider and the command text before the
 * wrapped server is asked, so a refused fetch is counted too. Changes and the session are passed
 * straight on, while call() may throw or give the date itself. The public fields are read at each
 * request, so a test can change them between two requests.
 */
#pragma once
// Wraps the application server to count what the data module asks of it
// and to make chosen providers or methods fail as a broken server would.
#include "components/RemoteServer.h"
#include "components/UserError.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace nmecopr::test {

class ServerProbe : public zorvik::RemoteServer {
public:
    explicit ServerProbe(std::shared_ptr<zorvik::RemoteServer> inner)
        : inner_(std::move(inner))
    {}

    QHash<QString, int> fetches;         // by provider
    QHash<QString, QString> lastCommand; // by provider
    QSet<QString> failing;               // providers that refuse every fetch
    std::optional<QVariant> dateAnswer;  // replaces BuscarFechaServidor's answer
    bool failCalls = false;

    // Clears the counts alone: lastCommand, failing, dateAnswer and failCalls keep their values.
    void resetCounts() { fetches.clear(); }
    int totalFetches() const
    {
        int n = 0;
        for (int c : fetches)
            n += c;
        return n;
    }

    zorvik::DataPacket fetch(const QString& provider, const QString& commandText,
                             const zorvik::ParamList& params) override
    {
        note(provider, commandText);
        return inner_->fetch(provider, commandText, params);
    }
    void fetchInto(const QString& provider, const QString& commandText, const zorvik::ParamList& params,
                   zorvik::PacketSink into) override
    {
        note(provider, commandText);
        inner_->fetchInto(provider, commandText, params, into);
    }
    void applyChange(const QString& provider, const zorvik::RecordChange& change) override
    {
        inner_->applyChange(provider, change);
    }
    void applyChanges(const QString& provider, const QList<zorvik::RecordChange>& changes,
                      const QString& batch) override
    {
        inner_->applyChanges(provider, changes, batch);
    }
    QVariant call(const QString& method, QVariantList& args) override
    {
        // Tested before dateAnswer, so with both set a request for the date throws as well.
        if (failCalls)
            throw zorvik::UserError(QStringLiteral("Se perdió la conexión con el servidor (%1).").arg(method));
        // The test is whether an answer is set, not what it holds: a null QVariant put in
        // dateAnswer is returned too.
        if (method == QStringLiteral("BuscarFechaServidor") && dateAnswer)
            return *dateAnswer;
        return inner_->call(method, args);
    }
    zorvik::SessionInfo session() const override { return inner_->session(); }

private:
    void note(const QString& provider, const QString& commandText)
    {
        ++fetches[provider];
        lastCommand[provider] = commandText;
        if (failing.contains(provider))
            throw zorvik::UserError(QStringLiteral("Se perdió la conexión con el servidor (%1).").arg(provider));
    }

    // Each forwarded request uses this pointer unchecked, so it must not be null.
    std::shared_ptr<zorvik::RemoteServer> inner_;
};

} // namespace nmecopr::test
