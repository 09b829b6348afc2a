#pragma once
// Registers the object tags of the text subsystem: "Text" (smart text) and "SystemText" (native text).
// The application frame calls it with its other registrations.
void RegisterTextKinds();
