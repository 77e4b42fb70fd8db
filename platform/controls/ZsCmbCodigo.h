#pragma once
// A combo whose items each carry a code (TZsCmbCodigo): the code of the
// selected item is the one at the selected index. Codes live in the items
// themselves, so the two lists cannot drift apart.
#include "controls/ozorvikcontrols_export.h"

#include <QComboBox>
#include <QStringList>

namespace zorvik {

class OZORVIKCONTROLS_EXPORT ZsCmbCodigo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int CodeRole = Qt::UserRole;

    explicit ZsCmbCodigo(QWidget* parent = nullptr, const QString& name = QString());

    void clearItems(); // both lists
    void addItem(const QString& display, const QString& code);
    QStringList items() const;
    QStringList codes() const;
    QString codeAt(int index) const;
    QString selectedCode() const; // empty when nothing is selected
};

} // namespace zorvik
