#pragma once
// The named providers of one server, found by name without regard to case.
#include "appserver/Provider.h"
#include "components/SameValue.h"

#include <memory>
#include <unordered_map>

namespace appsrv {

class CompanyAccess;
class Driver;

class ProviderRegistry {
public:
    void add(std::unique_ptr<Provider> provider);
    // Throws UserError for a name no provider has.
    Provider& get(const QString& name) const;

private:
    std::unordered_map<QString, std::unique_ptr<Provider>> byName_; // upper-case names
    // The names as registered, which clients mostly send: found without
    // making an upper-case copy on every read.
    std::unordered_map<QString, Provider*> asRegistered_;
    // The provider found last and the name it was asked by: a screen reads
    // through one provider many times over (the server serves one client,
    // from one thread).
    mutable zorvik::LastFound<Provider> last_;
};

// Every provider the module and the base form use.
void registerStandardProviders(ProviderRegistry& registry, Driver& driver, CompanyAccess& access);

} // namespace appsrv
