/*
 * Supplies the defaults: an empty report, no scene object, and a reload that succeeds by doing
 * nothing.
 */
#include "engine/assets/hcResource.h"

void hcResource::Inspect(hcXML* xml) { (void)xml; }

hcResource::~hcResource() = default;

hcObject* hcResource::CreateObject() { return nullptr; }

bool hcResource::Reload() { return true; }
