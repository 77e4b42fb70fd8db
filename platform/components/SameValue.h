#pragma once
// Whether two texts, or two values, are equal, answered cheaply for what a
// client sends read after read: the same command text, provider and param
// names (each a copy of one string), and mostly the same values. A value
// found unchanged need not be bound again. Also a value's type and whether
// it is null, asked without a call.
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <concepts>

namespace zorvik {

// What QVariant::metaType().id() and QVariant::isNull() answer, without
// their calls into Qt: a read asks both several times for every param.
// They read QVariant's inner record (QVariant::Private), which Qt does not
// promise to keep: only on the Qt versions whose record is known; on any
// other, Qt's own calls answer.
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 9, 0)
#define ZORVIK_VARIANT_RECORD_KNOWN 1
// The record as these versions lay it out: the value in place, then the
// flags and the type packed into one word.
static_assert(sizeof(QVariant) == sizeof(QVariant::Private));
static_assert(sizeof(QVariant::Private) == 3 * sizeof(void*) + sizeof(quintptr));
static_assert(requires(const QVariant::Private& d) {
    {
        d.typeInterface()
        } -> std::same_as<const QtPrivate::QMetaTypeInterface*>;
    {
        d.type()
        } -> std::same_as<QMetaType>;
    bool(d.is_null);
    bool(d.is_shared);
});
#endif

inline int typeIdOf(const QVariant& v) noexcept
{
#ifdef ZORVIK_VARIANT_RECORD_KNOWN
    return v.data_ptr().type().id();
#else
    return v.metaType().id();
#endif
}
inline bool isNullValue(const QVariant& v) noexcept
{
#ifdef ZORVIK_VARIANT_RECORD_KNOWN
    const QVariant::Private& d = v.data_ptr();
    const QtPrivate::QMetaTypeInterface* type = d.typeInterface();
    if (d.is_null || !type)
        return true;
    return (type->flags & QMetaType::IsPointer) && *static_cast<void* const*>(v.constData()) == nullptr;
#else
    return v.isNull();
#endif
}

// Without comparing characters when both are copies of one string, and
// without a call for short ones.
inline bool sameText(const QString& a, const QString& b) noexcept
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    if (x == y)
        return true;
    if (n > 16)
        return a == b;
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

// Whether `now` surely holds what `held` holds: the same number or the same
// text, neither null; anything else counts as changed.
inline bool unchanged(const QVariant& held, const QVariant& now)
{
    const int id = typeIdOf(held);
    if (id != typeIdOf(now) || isNullValue(held) || isNullValue(now))
        return false;
    switch (id) {
    case QMetaType::Int:
        return *static_cast<const int*>(held.constData()) == *static_cast<const int*>(now.constData());
    case QMetaType::QString:
        return sameText(*static_cast<const QString*>(held.constData()), *static_cast<const QString*>(now.constData()));
    default:
        return false;
    }
}

// The entry found last by a text, found again by comparing the text rather
// than hashing it: a client reads through one provider, with one statement,
// over and over, and a long statement costs more to hash than to compare
// with a copy of itself. It points into its owner's table, which forgets it
// before the entry goes.
template <class T>
class LastFound {
public:
    T* find(const QString& key) const { return entry_ && sameText(key, key_) ? entry_ : nullptr; }
    T& keep(const QString& key, T& entry)
    {
        key_ = key;
        entry_ = &entry;
        return entry;
    }
    void forget() { entry_ = nullptr; }

private:
    QString key_;
    T* entry_ = nullptr;
};

} // namespace zorvik
