// Where the focus goes for a user who types records: to the header type,
// the first thing he fills, when an insert starts on the edit panel, and to
// the control of the field a refused post names.
#include "screen/TFrmNmECoPr.h"

#include "components/DataSet.h"
#include "components/Field.h"
#include "controls/DBEdit.h"
#include "controls/DBRadioGroup.h"
#include "controls/GridColumn.h"
#include "controls/ZorvikDBGrid.h"
#include "data/DNmECoPr.h"

#include <QApplication>
#include <QModelIndex>
#include <QRadioButton>
#include <algorithm>

using namespace zorvik;

namespace {

// A radio group takes the focus on the item of its field's value, else on
// its first: the record's, which the group may not show yet.
void enfocar(QWidget* control)
{
    if (auto* grupo = qobject_cast<DBRadioGroup*>(control)) {
        const Field* campo = grupo->field();
        const int item = campo && !campo->isNull() ? grupo->values().indexOf(campo->asString()) : -1;
        control = grupo->button(std::max(item, 0));
    }
    if (control && control->isVisible() && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace

void TFrmNmECoPr::enfocarAlInsertar()
{
    if (DtmNmECoPr.QryNmECoPr->state() != DataSetState::Insert)
        return;
    if (grillaVisible())
        DBGFrm->setFocus(Qt::OtherFocusReason);
    else
        enfocar(DBRdgTipEcpr);
}

void TFrmNmECoPr::dejarElTipoDeEncabezado()
{
    // Tab may stop on the group's other item first: a few steps at most.
    for (int i = 0; i < 3 && DBRdgTipEcpr->isAncestorOf(QApplication::focusWidget()); ++i)
        focusNextPrevChild(true);
}

void TFrmNmECoPr::showRefusedField(const QString& fieldName)
{
    if (grillaVisible()) {
        for (int i = 0; i < DBGFrm->columnsDefined(); ++i)
            if (DBGFrm->column(i).fieldName() == fieldName) {
                const QModelIndex actual = DBGFrm->currentIndex();
                DBGFrm->setCurrentIndex(DBGFrm->model()->index(std::max(actual.row(), 0), i));
                DBGFrm->setFocus(Qt::OtherFocusReason);
                return;
            }
        return;
    }
    // The entity's type comes with the entity: its code is where it is chosen.
    const QString campo = fieldName == QLatin1String("TIP_ENTI") ? QStringLiteral("COD_ENTI") : fieldName;
    for (QWidget* control : ScBFrmContenido->findChildren<QWidget*>())
        if (control->property("DataField").toString() == campo) {
            enfocar(control);
            if (auto* edit = qobject_cast<DBEdit*>(control))
                edit->selectAll();
            return;
        }
}
