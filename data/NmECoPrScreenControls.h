#pragma once
// The few controls of the maintenance screen that the record rules shape.
// The screen implements this and hands itself to the data module; the data
// module never sees a widget. An implementation detaches itself
// (TDtmNmECoPr::setScreenControls(nullptr)) before its controls go away.
#include <QString>
#include <QStringList>

class NmECoPrScreenControls {
public:
    virtual ~NmECoPrScreenControls() = default;

    // Caption of the related-field label LblCamRela.
    virtual QString relatedFieldCaption() const = 0;
    virtual void setRelatedFieldCaption(const QString& caption) = 0;

    // Makes the related-code edit DBECamRela and its name box
    // DBEDtfNmbCamRela visible.
    virtual void showRelatedFieldEdits() = 0;

    // Makes the related-code lookup button ZPFCamRela visible and gives it
    // its list title (Titulo), column titles (Titulos) and source columns
    // (Variables); its destination fields stay as the screen set them.
    virtual void setRelatedFieldLookup(const QString& titulo, const QStringList& titulos,
                                       const QStringList& variables) = 0;

    // Locks (read-only or disabled, grey 0xE9E9E9) or opens (writable,
    // window colour) the branch edit DBEdtCodSecc, the branch lookup button
    // ZPFieldCodSecc and the grid's COD_SECC column.
    virtual void setBranchControlsLocked(bool locked) = 0;

    // A post is refused because the field `fieldName` is empty: the control
    // where the user fills it takes the focus.
    virtual void showRefusedField(const QString& fieldName) = 0;
};
