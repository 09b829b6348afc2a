#pragma once
// Markup rules the action kinds share: the finite-number readers and the wait base's time kept finite, so that
// no wait read from a file can last for ever.
#include "engine/core/FiniteMarkup.h"

class hcXML;
class tesWaitAction;

// After tesWaitAction::Load: a non-finite time becomes 0.
void SanitizeTime(tesWaitAction& action);
// "wait" and "time" as the wait base reads them; a time that is not a finite number keeps the value it had,
// as an absent one does.
bool LoadWaitAndTime(tesWaitAction& action, hcXML* xml);
// The same, but a time that is not a finite number becomes the fallback.
bool LoadWaitAndTime(tesWaitAction& action, hcXML* xml, float fallback);
