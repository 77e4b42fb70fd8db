#pragma once
// A read-only provider whose statement takes a company: refuses a company
// the signed-in user does not have before the statement runs (the statement
// itself joins GN_UEMPR, so that a company revoked meanwhile yields no row).
#include "appserver/CompanyAccess.h"
#include "appserver/Provider.h"

#include <memory>

namespace appsrv {

class CompanyCheckedProvider final : public Provider {
public:
    // `companyParam`: the name of the param that carries the company.
    CompanyCheckedProvider(std::unique_ptr<Provider> inner, CompanyAccess& access, QString companyParam);

    zorvik::DataPacket fetch(const QString& commandText, const zorvik::ParamList& params) override;
    void fetchInto(const QString& commandText, const zorvik::ParamList& params, zorvik::PacketSink into) override;

private:
    std::unique_ptr<Provider> inner_;
    CompanyAccess& access_;
    const QString companyParam_;
};

} // namespace appsrv
