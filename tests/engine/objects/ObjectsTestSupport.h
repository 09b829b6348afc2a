#pragma once
// Helpers shared by the scene-object kind tests: markup parsing and saving, the story's play state and the
// events performed while it plays.
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"
#include "support/FakeEventHost.h"

#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"

#include <memory>
#include <string>
#include <vector>

namespace objectstest {

// A test kind (markup tag "Fill") that fills its rectangle with its colour, untextured.
class Fill : public hcObject
{
public:
    Fill() : hcObject(nullptr, "") {}
    std::string GetTypeName() const override { return "Fill"; }
    void Draw() override;
};

// Registers the built-in tags, this folder's kinds and "Fill" once.
void RegisterKinds();

std::unique_ptr<hcXML> ParseMarkup(const std::string& text);
// An object of the root element's tag loaded from the markup; null for an unknown tag.
std::unique_ptr<hcObject> LoadObject(const std::string& text);
// The object saved under a root element of its type name, as text.
std::string SaveObject(hcObject& object, int flag = 0);

// The first row of the set with the label, or null.
hcProperty* Row(const hcPropertySet& set, const std::string& label);

// The story as action events see it, installed for the test's life.
using StoryScope = testsupport::FakeEventHost;

} // namespace objectstest
