/*
 * Guards the wxWidgets registration with a function-local flag, so later calls return at once.
 */
#include "editor/app/ImageHandlers.h"

#include <wx/image.h>

void EnsureImageHandlers()
{
    static bool registered = false;
    if (registered) return;
    wxInitAllImageHandlers();
    registered = true;
}
