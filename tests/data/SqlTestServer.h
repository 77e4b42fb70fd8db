#pragma once
// Stand-in for the application server while its providers are not in the
// tree: runs the statements that the datasets send on a Qt SQL connection,
// and writes NM_ECOPR rows by their original values.
#include "RemoteServer.h"

#include <QSqlDatabase>
#include <functional>

namespace nmecopr::test {

class SqlTestServer : public zorvik::RemoteServer {
public:
    explicit SqlTestServer(QString connectionName);
    zorvik::DataPacket fetch(const QString& provider, const QString& commandText,
                             const zorvik::ParamList& params) override;
    void applyChange(const QString& provider, const zorvik::RecordChange& change) override;
    QVariant call(const QString& method, QVariantList& args) override;
    zorvik::SessionInfo session() const override;

private:
    QSqlDatabase db() const;
    QString connection_;
};

} // namespace nmecopr::test
