/*
 * Keeps the time of wait actions finite, on demand or straight after loading.
 */
#include "story/actions/ActionMarkup.h"

#include "story/actions/tesWaitAction.h"

#include <cmath>

void SanitizeTime(tesWaitAction& action)
{
    if (!std::isfinite(action.GetTime())) action.SetTime(0);
}

bool LoadWaitAndTime(tesWaitAction& action, hcXML* xml)
{
    // The time is read before loading starts, so the fallback is the value the action had until
    // then.
    return LoadWaitAndTime(action, xml, action.GetTime());
}

bool LoadWaitAndTime(tesWaitAction& action, hcXML* xml, float fallback)
{
    // The qualified name calls the base class's Load even if a derived action overrides it, so an
    // override can call this helper without recursing.
    if (!action.tesWaitAction::Load(xml)) return false;
    if (!std::isfinite(action.GetTime())) action.SetTime(fallback);
    return true;
}
