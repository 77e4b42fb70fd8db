/*
 * A small lookup button that leaves the search itself to its owner: a click runs a callback under
 * Application::guarded, and connection() gives the assigned connection or else the server of a
 * client dataset, or null.
 */
#include "controls/ZPField.h"

#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "controls/Glyphs.h"

namespace zorvik {

ZPField::ZPField(QWidget* parent, const QString& name)
    : QToolButton(parent)
{
    setObjectName(name);
    setAutoRaise(true);
    setFixedSize(24, 24);
    setIcon(glyphIcon(Glyph::Lookup));
    setIconSize(QSize(16, 16));
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Buscar"));
    connect(this, &QToolButton::clicked, this, [this] { Application::guarded([this] { onClicked(); }); });
}

ZPField::~ZPField() = default;

Connection* ZPField::connection() const
{
    if (connection_)
        return connection_;
    if (const auto* cds = qobject_cast<const ClientDataSet*>(dataSet_.data()))
        return cds->remoteServer();
    return nullptr;
}

void ZPField::onClicked()
{
    // OnClick replaces AssignSQL rather than adding to it; with neither set, a click does nothing.
    if (OnClick)
        OnClick(this);
    else if (AssignSQL)
        AssignSQL(this);
}

} // namespace zorvik
