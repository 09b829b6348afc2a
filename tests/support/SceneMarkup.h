#pragma once
// Markup helpers for scene-object tests: parse a fragment, build an object from it, save an object as text.
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"

#include <memory>
#include <string>

namespace testsupport {

std::unique_ptr<hcXML> ParseMarkup(const std::string& text);
// An object of the root element's tag loaded from the markup; null for an unknown tag or bad markup.
// The caller registers the tags it needs first.
std::unique_ptr<hcObject> LoadObjectFromMarkup(const std::string& text);
// The object saved under a root element of its type name, as text.
std::string SaveObjectToText(hcObject& object, int flag);

} // namespace testsupport
