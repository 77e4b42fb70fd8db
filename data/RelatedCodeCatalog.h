#pragma once
// What the data module knows of the related codes of each company, so that
// every record is named in the list of its own accounting code's kind
// without asking the server again while the user scrolls: the kind of each
// accounting code met (also that it has none), and per kind the names of
// its codes. The data module reads them and forgets them when the records
// are opened or refreshed, and a kind's list when its lookup closes.
// A code added after a list was read is not in it: the first time a code is
// missed, the list is read again; a code still missing after that is not
// looked for again until the list is forgotten, so that rows painted again
// and again do not read it again and again.
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>

struct RelatedFieldKind;

class RelatedCodeCatalog {
public:
    using Names = QHash<int, QString>; // related code -> its name

    // The kind remembered for accounting code `codCont` of `company`:
    // nothing while it has not been read; null when the code does not exist
    // or is of none of the four kinds.
    std::optional<const RelatedFieldKind*> kindOf(int company, int codCont) const;
    void rememberKind(int company, int codCont, const RelatedFieldKind* kind);

    // The names of the codes of `kind` for `company`; null while not read.
    const Names* namesOf(int company, const RelatedFieldKind& kind) const;
    const Names& rememberNames(int company, const RelatedFieldKind& kind, Names names);
    // Whether `code` was looked for in a list read since the list was first
    // kept: a list that does not hold it is then not read again for it.
    bool lookedFor(int company, const RelatedFieldKind& kind, int code) const;
    void noteLookedFor(int company, const RelatedFieldKind& kind, int code);

    // The kinds whose lists are kept for `company`.
    QList<const RelatedFieldKind*> kindsListed(int company) const;
    // The lists of `kind`, of every company; the kinds of the accounting codes stay.
    void forgetNames(const RelatedFieldKind& kind);
    void clear();

private:
    using ListKey = QPair<int, const RelatedFieldKind*>;
    QHash<QPair<int, int>, const RelatedFieldKind*> kinds_;
    QHash<ListKey, Names> names_;
    QHash<ListKey, QSet<int>> lookedFor_; // codes missing from a list read for them
};
