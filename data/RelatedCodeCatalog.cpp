/*
 * Answers from two hashes, one keyed by company and accounting code, the other by company and
 * kind; nothing is fetched here, so the caller fills them after a miss.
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

// The key holds the kind's address, not its text; the pointer returned is good only until names_
// next changes.
const RelatedCodeCatalog::Names* RelatedCodeCatalog::namesOf(int company, const RelatedFieldKind& kind) const
{
    const auto it = names_.constFind({company, &kind});
    return it == names_.cend() ? nullptr : &*it;
}

const RelatedCodeCatalog::Names& RelatedCodeCatalog::rememberNames(int company, const RelatedFieldKind& kind,
                                                                   Names names)
{
    return *names_.insert({company, &kind}, std::move(names));
}

void RelatedCodeCatalog::clear()
{
    kinds_.clear();
    names_.clear();
}
