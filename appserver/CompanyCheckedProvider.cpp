/*
 * Puts a company check in front of another provider: fetch and fetchInto share one loop, which
 * calls require on the company param and only then hands the unchanged call to inner_.
 */
#include "appserver/CompanyCheckedProvider.h"

#include "components/FieldType.h"

namespace appsrv {

// The base class is initialized first, so inner->name() is read before inner is moved from.
CompanyCheckedProvider::CompanyCheckedProvider(std::unique_ptr<Provider> inner, CompanyAccess& access,
                                               QString companyParam)
    : Provider(inner->name()),
      inner_(std::move(inner)),
      access_(access),
      companyParam_(std::move(companyParam))
{}

zorvik::DataPacket CompanyCheckedProvider::fetch(const QString& commandText, const zorvik::ParamList& params)
{
    zorvik::DataPacket packet;
    fetchInto(commandText, params, packet);
    return packet;
}

void CompanyCheckedProvider::fetchInto(const QString& commandText, const zorvik::ParamList& params,
                                       zorvik::PacketSink into)
{
    // A null company is not checked here but left to the inner statement.
    for (const zorvik::ParamValue& p : params)
        if (p.name.compare(companyParam_, Qt::CaseInsensitive) == 0 && !p.value.isNull())
            access_.require(zorvik::convertForField(p.value, zorvik::FieldType::SmallInt, p.name).toInt());
    inner_->fetchInto(commandText, params, into);
}

} // namespace appsrv
