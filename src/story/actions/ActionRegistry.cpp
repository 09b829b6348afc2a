/*
 * Builds the catalogue of action kinds from one table and serves it in two ways. The first Get
 * copies the rows into the registry's factory, category lists and info map, which answer the
 * lookups from then on. TextsOf reads the table itself, so it works before the registry exists and
 * after Destroy. A new kind needs its class header and one row; the row's position settles its
 * place within its category. Kinds added later through RegisterKind are known to the registry but
 * not to TextsOf.
 */
#include "story/actions/ActionRegistry.h"

#include "story/actions/tesActActorRename.h"
#include "story/actions/tesActAppearance.h"
#include "story/actions/tesActActor.h"
#include "story/actions/tesActAudio.h"
#include "story/actions/tesActCamera.h"
#include "story/actions/tesActChangeBackground.h"
#include "story/actions/tesActChangeState.h"
#include "story/actions/tesActConditional.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesActInteractiveMenu.h"
#include "story/actions/tesActLabel.h"
#include "story/actions/tesActMirror.h"
#include "story/actions/tesActMultiTransform.h"
#include "story/actions/tesActWait.h"
#include "story/actions/tesActSetVariable.h"
#include "story/actions/tesActTextEntry.h"
#include "story/actions/tesActVisibility.h"
#include "story/actions/tesActStoryFlow.h"
#include "story/actions/tesActVideo.h"

#include <array>
#include <utility>

namespace {

// Null until the first Get and again after Destroy.
ActionRegistry* g_registry = nullptr;

// Gives each kind a plain function with one shared signature, so that a table row can point to it.
// Nothing is passed to the constructor, so only default-constructible kinds fit.
template <class T>
tesAction* CreateKind()
{
    return new T();
}

struct KindRow
{
    // Must be unique in the table: RegisterKind refuses a second row with the same id, and TextsOf
    // stops at the first. TextsOf compares exactly, case included.
    const char* type;
    const char* name;
    const char* category;
    uint32_t argb;
    const char* description;
    // True keeps the kind out of its category list while it can still be created and described.
    // "showat" is the one such row: Create accepts it, but GetActionsOfCategory("Objects") does
    // not return it.
    bool hidden;
    hcFactoryRegistry<tesAction>::Creator creator;
};

// The catalogue in registration order.
constexpr std::array kKinds = {
    KindRow{"playbgm", "Play BGM", "Audio", 0x00A3D9FB, "Play background music", false, &CreateKind<tesActPlayMusic>},
    KindRow{"playvocal", "Play vocal", "Audio", 0x00A3D9FB, "Play a vocal sound", false, &CreateKind<tesActPlayVocal>},
    KindRow{"playsnd", "Play sound effect", "Audio", 0x00A3D9FB, "Play a sound effect", false, &CreateKind<tesActPlaySound>},
    KindRow{"stopbgm", "Stop BGM", "Audio", 0x00A3D9FB, "Stop background music", false, &CreateKind<tesActStopMusic>},
    KindRow{"stopvocal", "Stop vocal", "Audio", 0x00A3D9FB, "Stop any playing vocal sound", false, &CreateKind<tesActStopVocal>},
    KindRow{"stopsnd", "Stop all sound effects", "Audio", 0x00A3D9FB, "Stop any playing sound effect", false, &CreateKind<tesActStopSound>},
    KindRow{"playvideo", "Play video", "Video", 0x00A3D9FB, "Play a video file", false, &CreateKind<tesActPlayVideo>},
    KindRow{"stopvideo", "Stop video", "Video", 0x00A3D9FB, "Stop a playing video", false, &CreateKind<tesActStopVideo>},
    KindRow{"seekvideo", "Seek video", "Video", 0x00A3D9FB, "Seek a playing video", false, &CreateKind<tesActSeekVideo>},
    KindRow{"say", "Dialogue / Paragraph", "Story", 0xFFFFFFFF, "Display a new paragraph", false, &CreateKind<tesActDialogue>},
    KindRow{"wait", "Wait", "Story", 0x00BDBDF9, "Wait", false, &CreateKind<tesActWait>},
    KindRow{"actor-enter", "Enter actor", "Story", 0x00D3FBD3, "Add an actor to the scene", false, &CreateKind<tesActActorEnter>},
    KindRow{"actor-leave", "Withdraw actor", "Story", 0x00D3FBD3, "Withdraw an actor from the scene", false, &CreateKind<tesActActorLeave>},
    KindRow{"menu", "Show menu", "Story", 0x00D3FBD3, "Show an interactive menu", false,
            &CreateKind<tesActInteractiveMenu>},
    KindRow{"background", "Change background", "Story", 0x00D3FBD3, "Change the page background", false,
            &CreateKind<tesActChangeBackground>},
    KindRow{"if", "Branch", "Story", 0x00D3FBD3, "Conditional branch (if/else)", false,
            &CreateKind<tesActConditional>},
    KindRow{"goto", "Go to page", "Story", 0x00D3FBD3, "Move to another page", false, &CreateKind<tesActGoto>},
    KindRow{"thread", "Play thread", "Story", 0x00D3FBD3, "Play a story thread", false, &CreateKind<tesActThread>},
    KindRow{"label", "Label", "Story", 0x00BDBDF9, "Define a label", false, &CreateKind<tesActLabel>},
    KindRow{"goto-label", "Go to label", "Story", 0x00D3FBD3, "Move to a label (within this page)", false,
            &CreateKind<tesActGotoLabel>},
    KindRow{"exit", "End novel", "Story", 0x00BDBDF9, "End novel (and close)", false, &CreateKind<tesActExit>},
    KindRow{"actor-rename", "Rename actor", "Story", 0x00D3FBD3, "Rename an actor", false,
            &CreateKind<tesActActorRename>},
    KindRow{"change_state", "Change state", "Objects", 0x00FEE7D4, "Change the state of a set object", false,
            &CreateKind<tesActChangeState>},
    KindRow{"change_anim", "Change animation", "Objects", 0x00FEE7D4,
            "Change animation sequence of an animated image", false, &CreateKind<tesActChangeAnimation>},
    KindRow{"settext", "Set text", "Objects", 0x00FEE7D4, "Change the value of a text object", false, &CreateKind<tesActSetText>},
    KindRow{"showhide", "Change visibility", "Objects", 0x00FEE7D4, "Show or hide an object", false,
            &CreateKind<tesActShowHide>},
    KindRow{"showat", "Show object at ...", "Objects", 0x00FEE7D4, "Show and position an object", true,
            &CreateKind<tesActShowAt>},
    KindRow{"fade", "Fade object", "Objects", 0x00FEE7D4, "Fade an object in or out", false, &CreateKind<tesActFade>},
    KindRow{"setcolor", "Change object color", "Objects", 0x00FEE7D4, "Change the color of an object", false,
            &CreateKind<tesActSetColor>},
    KindRow{"shake", "Shake object", "Objects", 0x00FEE7D4, "Shake an object", false, &CreateKind<tesActShakeObject>},
    KindRow{"camera", "Move camera", "Camera", 0x00A0A0A0, "Move the camera", false, &CreateKind<tesActTransformCamera>},
    KindRow{"reset-camera", "Reset camera", "Camera", 0x00A0A0A0, "Reset the camera to its default position", false,
            &CreateKind<tesActResetCamera>},
    KindRow{"shake-scene", "Shake camera", "Camera", 0x00A0A0A0, "Shake the camera", false,
            &CreateKind<tesActShakeScene>},
    KindRow{"transform", "Transform object", "Transform", 0x00FEE7D4, "Move, resize, rotate and/or scale an object",
            false, &CreateKind<tesActMultiTransform>},
    KindRow{"move", "Move object", "Transform", 0x00FEE7D4, "Move an object", false, &CreateKind<tesActMove>},
    KindRow{"rotate", "Rotate object", "Transform", 0x00FEE7D4, "Rotate an object", false, &CreateKind<tesActRotate>},
    KindRow{"scale", "Scale object", "Transform", 0x00FEE7D4, "Scale an object", false, &CreateKind<tesActScale>},
    KindRow{"resize", "Resize object", "Transform", 0x00FEE7D4, "Resize an object", false, &CreateKind<tesActResize>},
    KindRow{"mirror", "Mirror object", "Transform", 0x00FEE7D4, "Mirror an object (horizontally)", false, &CreateKind<tesActMirror>},
    KindRow{"flip", "Flip object", "Transform", 0x00FEE7D4, "Flip an object (vertically)", false, &CreateKind<tesActFlip>},
    KindRow{"setvar", "Set game variable", "Scripting", 0x00FAB8E5, "Set or modify the value of a game variable", false,
            &CreateKind<tesActSetVariable>},
    KindRow{"setswitch", "Set switch", "Scripting", 0x00FAB8E5, "Change the value of a game switch", false,
            &CreateKind<tesActSetSwitch>},
    KindRow{"input", "Get user input", "Scripting", 0x00FAB8E5,
            "Show a dialog that asks the player to enter some text", false, &CreateKind<tesActTextEntry>},
    KindRow{"script", "Run script", "Scripting", 0x00FAB8E5, "Run script (code)", false,
            &CreateKind<tesActExecuteScript>},
};

} // namespace

ActionRegistry* ActionRegistry::Get()
{
    // The pointer is assigned only after the constructor returns, so nothing run by the
    // constructor may call Get: it would still see null and start a second registry.
    if (g_registry == nullptr) g_registry = new ActionRegistry();
    return g_registry;
}

// Pointers obtained from Get dangle after this. A later Get builds a new registry from the table,
// without the kinds and categories that were added at run time.
void ActionRegistry::Destroy()
{
    delete g_registry;
    // Without this reset Exists would report a deleted registry and Get would return it.
    g_registry = nullptr;
}

bool ActionRegistry::Exists()
{
    return g_registry != nullptr;
}

ActionRegistry::ActionRegistry()
{
    // Added first so that a category exists even if its rows were all hidden. The order here does
    // not matter to GetCategories, since the map sorts by name.
    for (const char* category : {"Audio", "Video", "Camera", "Objects", "Scripting", "Story", "Transform"})
        AddCategory(category);
    // Rows are registered from top to bottom and RegisterKind appends, so table order becomes the
    // order within a category: "Audio" lists playbgm, playvocal, playsnd and then the three stop
    // kinds.
    for (size_t i = 0; i < kKinds.size(); ++i) {
        const KindRow& row = kKinds[i];
        ActionKindInfo info{row.name, hcColor(row.argb), row.description};
        RegisterKind(row.type, row.creator, row.category, info,
                     row.hidden);
    }
}

tesAction* ActionRegistry::Create(const std::string& type) const
{
    return type.empty() ? nullptr : m_factory.Create(type);
}

// Appends without clearing the caller's vector. The built-in names come out sorted: Audio, Camera,
// Objects, Scripting, Story, Transform, Video.
void ActionRegistry::GetCategories(std::vector<std::string>& names) const
{
    for (const auto& category : m_categories) names.push_back(category.first);
}

// False means the category is unknown and leaves ids untouched. A known category without visible
// kinds gives true and appends nothing, so an unchanged vector is no sign of failure.
bool ActionRegistry::GetActionsOfCategory(const std::string& category, std::vector<std::string>& ids) const
{
    auto found = m_categories.find(category);
    if (found == m_categories.end()) return false;
    ids.insert(ids.end(), found->second.begin(), found->second.end());
    return true;
}

// Returns a copy, which stays valid after Destroy. An unknown id gives empty texts and the default
// colour.
ActionKindInfo ActionRegistry::GetInfo(const std::string& type) const
{
    auto found = m_infos.find(type);
    return found == m_infos.end() ? ActionKindInfo() : found->second;
}

void ActionRegistry::AddCategory(const std::string& name)
{
    // try_emplace leaves an existing category and its list alone, so adding a name twice loses
    // nothing.
    m_categories.try_emplace(name);
}

bool ActionRegistry::RegisterKind(const std::string& type, hcFactoryRegistry<tesAction>::Creator creator,
                                  const std::string& category, const ActionKindInfo& info, bool hidden)
{
    // The factory decides first: when it refuses the id, the category list and the info map stay
    // as they were, so a duplicate is neither listed twice nor given new texts.
    if (!m_factory.Register(type, creator, false)) return false;
    // Indexing creates a category that was not added before; a hidden kind skips this and so does
    // not bring its category into being.
    if (!hidden) m_categories[category].push_back(type);
    m_infos[type] = info;
    return true;
}

ActionKindInfo ActionRegistry::TextsOf(const std::string& type)
{
    // Hidden rows are matched too, so "showat" gets its texts here.
    for (const KindRow& row : kKinds)
        if (type == row.type) return ActionKindInfo{row.name, hcColor(row.argb), row.description};
    return ActionKindInfo();
}
