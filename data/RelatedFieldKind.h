#pragma once
// The kinds of related code an accounting code may call for (column
// CAM_RELA of NM_NCCON) and what each kind sets up.
#include <QList>
#include <QString>

struct RelatedFieldKind {
    QString camRela;       // value of CAM_RELA
    QString caption;       // caption of the related-field label
    QString table;         // gStTabRela
    QString codeColumn;    // gStCamRela
    QString nameColumn;    // gStNomRela
    QString listTitle;     // title of the related-code lookup
    QString statement;     // statement of the related-code list, parameter codempr
    QString reportCaption; // caption the listings print above the related code
};

// The kind whose CAM_RELA equals `camRela` exactly (case-sensitive), tried
// in the suite's order; null when none does.
const RelatedFieldKind* findRelatedFieldKind(const QString& camRela);
// The four kinds, in the suite's order.
QList<const RelatedFieldKind*> relatedFieldKinds();
