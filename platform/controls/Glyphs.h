#pragma once
// Small glyphs of the package's buttons, drawn at run time so that they
// follow the palette and need no image files.
#include "controls/ozorvikcontrols_export.h"

#include <QIcon>

namespace zorvik {

enum class Glyph {
    First,
    Prior,
    Next,
    Last,
    Insert,
    Delete,
    Edit,
    Post,
    Cancel,
    Refresh,
    Lookup,
    Notes,
    Query,
};

// Normal and disabled images of `g`, `size` pixels square.
OZORVIKCONTROLS_EXPORT QIcon glyphIcon(Glyph g, int size = 16);

} // namespace zorvik
