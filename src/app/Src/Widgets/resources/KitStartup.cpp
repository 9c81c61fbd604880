// Linked into every program that uses the kit (with the resources), so the
// font alias is in place before the first page resolves its fonts.
#include "KitFonts.h"

#include <QCoreApplication>

namespace {
void installKitFontAlias()
{
    KitFonts::installAlias();
}
}

Q_COREAPP_STARTUP_FUNCTION(installKitFontAlias)
