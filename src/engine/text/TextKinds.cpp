/*
 * Gives the tag registry a creator for each text tag; hcBitmapFont::CreateObject depends on the
 * "Text" entry.
 */
#include "engine/text/TextKinds.h"

#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/text/hcSmartText.h"
#include "engine/text/hcSystemText.h"

void RegisterTextKinds()
{
    RegisterObjectTag("Text", &CreateSmartText, false);
    RegisterObjectTag("SystemText", &CreateSystemText, false);
}
