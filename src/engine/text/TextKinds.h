#pragma once
// Registers what the text subsystem brings: the resource kind "Font" (bitmap fonts, replacing the
// factory-less entry of the built-in kinds) and the object tags "Text" (smart text) and "SystemText"
// (native text). The application frame calls it with its other registrations.
void RegisterTextKinds();
