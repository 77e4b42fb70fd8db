#pragma once
// Qt's own texts in Spanish (the buttons of file and print dialogs, the
// context menus of edits) while a module's windows are shown in a host that
// left them in English. A host that already translates them keeps its own.
#include "controls/ozorvikcontrols_export.h"

#include <memory>

class QTranslator;

namespace zorvik {

class OZORVIKCONTROLS_EXPORT QtSpanishTexts {
public:
    // Installs Qt's Spanish translation on the running application, unless
    // the application translates Qt's texts already or the translation is
    // not installed on this machine.
    QtSpanishTexts();
    // Removes what the constructor installed.
    ~QtSpanishTexts();
    QtSpanishTexts(const QtSpanishTexts&) = delete;
    QtSpanishTexts& operator=(const QtSpanishTexts&) = delete;

    bool installed() const { return translator_ != nullptr; }

private:
    class Gaps;
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<QTranslator> gaps_;
};

} // namespace zorvik
