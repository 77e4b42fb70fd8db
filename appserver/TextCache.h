#pragma once
// What the server keeps per statement text (prepared statements, the scans
// of a client's texts), bounded: a client that sends ever new texts
// (criteria typed into a lookup, each combination of filters) does not make
// it grow without end.
//
// Rules:
// - At most `capacity` entries; making one more forgets the entry used least
//   recently, first telling `onForget` (which may, say, free a statement
//   prepared on the database server). Entries that go with the cache, or
//   with clear(), are not told: what they hold goes with its connection.
// - An entry stays where it was made: a reference to it stays valid until it
//   is forgotten, that is, until a later get() of another text.
//   Whoever holds a reference across such a call holds nothing.
// - A make() that throws keeps nothing and forgets nothing.
// - The text used last is found again by comparing it rather than hashing
//   it: a client runs one statement over and over, and a long text costs
//   more to hash than to compare with a copy of itself.
#include "components/SameValue.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace appsrv {

template <class Value>
class TextCache {
public:
    using Forget = std::function<void(Value&)>; // must not throw

    explicit TextCache(std::size_t capacity, Forget onForget = {})
        : capacity_(capacity),
          onForget_(std::move(onForget))
    {
        Q_ASSERT(capacity_ > 0);
    }
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The entry of `text`, made by `make()` (which returns a Value) when
    // there is none.
    template <class Make>
    Value& get(const QString& text, Make&& make)
    {
        if (!entries_.empty() && zorvik::sameText(entries_.front().text, text))
            return entries_.front().value;
        if (const auto it = index_.find(text); it != index_.end()) {
            entries_.splice(entries_.begin(), entries_, it->second); // moves no entry
            return entries_.front().value;
        }
        entries_.emplace_front(text, make);
        try {
            index_.emplace(text, entries_.begin());
        } catch (...) {
            entries_.pop_front();
            throw;
        }
        if (entries_.size() > capacity_)
            forget(std::prev(entries_.end()));
        Q_ASSERT(entries_.size() <= capacity_ && index_.size() == entries_.size());
        return entries_.front().value;
    }

    std::size_t size() const { return entries_.size(); }

    // Drops every entry without telling `onForget`: what they held is gone
    // already (their connection was lost and opened again).
    void clear() noexcept
    {
        index_.clear();
        entries_.clear();
    }

private:
    struct Entry {
        template <class Make>
        Entry(const QString& t, Make& make)
            : text(t),
              value(make()) // made in place: a Value need not move
        {}
        QString text;
        Value value;
    };
    using Entries = std::list<Entry>; // most recently used first

    void forget(typename Entries::iterator it)
    {
        if (onForget_)
            onForget_(it->value);
        index_.erase(it->text);
        entries_.erase(it);
    }

    const std::size_t capacity_;
    const Forget onForget_;
    Entries entries_;
    std::unordered_map<QString, typename Entries::iterator> index_;
};

} // namespace appsrv
