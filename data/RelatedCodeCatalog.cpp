/*
 * Keeps its answers in three hashes and reads nothing itself: the caller looks here first, then
 * stores what it has read. Lists are keyed by company and the address of the kind, so an equal
 * copy of a kind finds nothing.
 */
#include "data/RelatedCodeCatalog.h"

std::optional<const RelatedFieldKind*> RelatedCodeCatalog::kindOf(int company, int codCont) const
{
    const auto it = kinds_.constFind({company, codCont});
    if (it == kinds_.cend())
        return std::nullopt;
    return *it;
}

void RelatedCodeCatalog::rememberKind(int company, int codCont, const RelatedFieldKind* kind)
{
    kinds_.insert({company, codCont}, kind);
}

const RelatedCodeCatalog::Names* RelatedCodeCatalog::namesOf(int company, const RelatedFieldKind& kind) const
{
    const auto it = names_.constFind({company, &kind});
    // The pointer leads into the hash; do not keep it past a later rememberNames, forgetNames or
    // clear.
    return it == names_.cend() ? nullptr : &*it;
}

const RelatedCodeCatalog::Names& RelatedCodeCatalog::rememberNames(int company, const RelatedFieldKind& kind,
                                                                   Names names)
{
    // Replaces a list already kept but leaves lookedFor_ alone, so codes noted as missing stay
    // noted after a second read.
    return *names_.insert({company, &kind}, std::move(names));
}

bool RelatedCodeCatalog::lookedFor(int company, const RelatedFieldKind& kind, int code) const
{
    const auto it = lookedFor_.constFind({company, &kind});
    return it != lookedFor_.cend() && it->contains(code);
}

void RelatedCodeCatalog::noteLookedFor(int company, const RelatedFieldKind& kind, int code)
{
    lookedFor_[{company, &kind}].insert(code);
}

QList<const RelatedFieldKind*> RelatedCodeCatalog::kindsListed(int company) const
{
    QList<const RelatedFieldKind*> out;
    for (auto it = names_.cbegin(); it != names_.cend(); ++it)
        if (it.key().first == company)
            out.append(it.key().second);
    return out;
}

void RelatedCodeCatalog::forgetNames(const RelatedFieldKind& kind)
{
    const auto ofKind = [&kind](const auto& it) { return it.key().second == &kind; };
    names_.removeIf(ofKind);
    // Both go together: a leftover note would keep a code from being looked for in the next list.
    lookedFor_.removeIf(ofKind);
}

void RelatedCodeCatalog::clear()
{
    kinds_.clear();
    names_.clear();
    lookedFor_.clear();
}
