/*
 * Fills the flat choice lists from the script engine, the asset manager or the current scene. Each
 * Populate here empties the old list, gathers names into a fresh vector and adds them after a
 * "(None)" entry whose value is the empty string. For the other entries label and value are the
 * same name, so the icon look-ups can work from the label alone.
 */
#include "engine/dynamic/tesPropDynamicListProviders.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"

namespace {
// Serves both as the label added by Populate and as the text by which the script provider's icon
// look-up recognises that entry.
const char* const kNone = "(None)";
}

tesPropDynamicScriptProvider::tesPropDynamicScriptProvider(int32_t eventKind)
    : tesPropDynamicProvider<std::string>(KindList), m_eventKind(eventKind)
{
}

void tesPropDynamicScriptProvider::Populate()
{
    ClearChoices();
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    // Without an active engine the list stays empty, without even "(None)".
    if (!holder->IsActive()) return;
    // The held engine is the script host whenever one is held; anything else cannot list handlers.
    auto* engine = dynamic_cast<tesAngelScriptEngine*>(holder->GetEngine());
    std::vector<std::string> names;
    // If the cast gave null, names stays empty and "(None)" is the only choice.
    if (engine != nullptr) engine->ListEventHandlers(m_eventKind, names);
    AddChoice(kNone, "");
    for (const std::string& name : names) AddChoice(name, name);
}

std::string tesPropDynamicScriptProvider::GetIconName(const std::string& label) const
{
    // Compares the characters, not the pointers, because label is a std::string.
    return label == kNone ? std::string() : std::string("script");
}

tesPropDynamicAssetProvider::tesPropDynamicAssetProvider(const std::string& assetKind, const std::string& iconName)
    : tesPropDynamicProvider<std::string>(KindList), m_assetKind(assetKind), m_iconName(iconName)
{
}

void tesPropDynamicAssetProvider::Populate()
{
    ClearChoices();
    std::vector<std::string> names;
    hcAssetManager::Get()->EnumerateAssets(m_assetKind, names);
    AddChoice(kNone, "");
    for (const std::string& name : names) AddChoice(name, name);
}

std::string tesPropDynamicAssetProvider::GetIconName(const std::string& label) const
{
    (void)label;
    // "(None)" gets the same icon as the assets.
    return m_iconName;
}

tesPropDynamicObjectProvider::tesPropDynamicObjectProvider(const std::string& typeFilter)
    : tesPropDynamicProvider<std::string>(KindList), m_typeFilter(typeFilter)
{
}

void tesPropDynamicObjectProvider::Populate()
{
    ClearChoices();
    const tesStoryAccess* story = tesStoryAccess::Get();
    // Without a story or a scene the old choices are already gone, so the picker gets an empty
    // list rather than names from an earlier scene.
    if (story == nullptr || !story->HasCurrentScene()) return;
    std::vector<std::string> names;
    story->CollectObjectsOfKind(m_typeFilter, names);
    AddChoice(kNone, "");
    for (const std::string& name : names) AddChoice(name, name);
}

std::string tesPropDynamicObjectProvider::GetIconName(const std::string& label) const
{
    const tesStoryAccess* story = tesStoryAccess::Get();
    // An empty label would match no meaningful object, so it gets no icon. "(None)" is looked up
    // like any other name and gives an empty icon name when no object bears it.
    if (story == nullptr || !story->HasCurrentScene() || label.empty()) return {};
    return story->FindObjectType(label);
}

tesPropDynamicFileProvider::tesPropDynamicFileProvider(const std::string& fileFilter)
    : tesPropDynamicProvider<std::string>(KindFile), m_fileFilter(fileFilter)
{
}
