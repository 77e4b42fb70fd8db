#pragma once
// The rules of a parameter record that the screen applies as a user types
// and posts it and that the import applies to every row of a file: the
// messages of the bank-entity and accounting-code checks, the fields that
// may not be empty at a post, in the order they are checked, and the
// branch code of a company-level record.
#include <QList>
#include <QString>
#include <QVariant>

namespace nmecopr {

QString notNullMessage(const QString& what);
QString bankEntityRefusal();
QString accountingCodeRefusal(const QVariant& code);
// The related code `code` is not in the list of the kind named `caption`.
QString relatedCodeRefusal(const QString& caption, const QVariant& code);

struct RequiredField {
    QString field;
    QString message;
};
// The fields a post refuses when null, in the order they are checked;
// `relatedCaption`: the related-field label's caption in force.
QList<RequiredField> requiredFields(const QString& relatedCaption);

// COD_SECC of a company-level record ("E"): the company code as decimal text.
QString companyLevelBranch(int company);

} // namespace nmecopr
