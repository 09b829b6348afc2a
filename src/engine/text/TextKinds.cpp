#include "engine/text/TextKinds.h"

#include "engine/assets/hcResourceKinds.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/text/hcBitmapFont.h"
#include "engine/text/hcSmartText.h"
#include "engine/text/hcSystemText.h"

void RegisterTextKinds()
{
    RegisterResourceKind("Font", &CreateBitmapFontResource, true);
    RegisterObjectTag("Text", &CreateSmartText, false);
    RegisterObjectTag("SystemText", &CreateSystemText, false);
}
