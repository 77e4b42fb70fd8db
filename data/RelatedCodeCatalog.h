#pragma once
// What the data module knows of the related codes of each company, so that
// every record is named in the list of its own accounting code's kind
// without asking the server again while the user scrolls: the kind of each
// accounting code met (also that it has none), and per kind the names of
// its codes. The data module reads them and forgets them all when the
// records are opened again.
#include <QHash>
#include <QPair>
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

    void clear();

private:
    QHash<QPair<int, int>, const RelatedFieldKind*> kinds_;
    QHash<QPair<int, const RelatedFieldKind*>, Names> names_;
};
