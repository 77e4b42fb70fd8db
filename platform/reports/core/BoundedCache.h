#pragma once
// A memo of results that are dear to compute and often asked again (the
// same label on every record), kept small: when it is full the entries
// become the previous generation and it starts afresh; an entry asked for
// again comes back from the previous one. Memory stays bounded however
// many distinct keys pass, and what is asked often survives.
#include <QHash>

namespace zreport {

template <typename Key, typename Value>
class BoundedCache {
public:
    explicit BoundedCache(qsizetype capacity)
        : capacity_(capacity)
    {}

    template <typename Compute>
    const Value& get(const Key& key, Compute compute)
    {
        if (auto it = current_.constFind(key); it != current_.cend())
            return *it;
        if (current_.size() >= capacity_) {
            previous_ = std::move(current_);
            current_.clear();
        }
        if (auto it = previous_.constFind(key); it != previous_.cend())
            return *current_.insert(key, *it);
        return *current_.insert(key, compute());
    }

private:
    qsizetype capacity_;
    QHash<Key, Value> current_, previous_;
};

} // namespace zreport
