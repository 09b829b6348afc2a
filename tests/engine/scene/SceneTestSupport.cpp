/*
 * Backs the scene tests' helpers: it keeps the probes' event list, registers the test kinds and
 * passes markup loading and saving on to testsupport.
 */
#include "SceneTestSupport.h"

#include "support/SceneMarkup.h"

#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObjectTagRegistry.h"

namespace scenetest {

// Created on the first call and shared by the whole process; nothing here empties it between
// tests.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

void RegisterTestKinds()
{
    // Tag registry tests destroy the registry: the built-in tags come back each time (a taken tag is kept).
    hcObjectTagRegistry::RegisterBuiltInTags();
    // The probes and the colour names are set up once per process, the tags above on each call.
    static bool done = false;
    if (done) return;
    done = true;
    hcModifierRegistry::Get()->Register("probe", [] { return static_cast<hcObjectModifier*>(new ProbeModifier("probe")); }, true);
    hcModifierRegistry::Get()->Register("probe2", [] { return static_cast<hcObjectModifier*>(new ProbeModifier("probe2")); }, true);
    BuildColorNameTable();
}

std::unique_ptr<hcXML> ParseMarkup(const std::string& text) { return testsupport::ParseMarkup(text); }

std::unique_ptr<hcObject> LoadObject(const std::string& text)
{
    // Tags must be registered before the markup is parsed into objects.
    RegisterTestKinds();
    return testsupport::LoadObjectFromMarkup(text);
}

std::string SaveObject(hcObject& object, int flag) { return testsupport::SaveObjectToText(object, flag); }

} // namespace scenetest
