/*
 * Pins the ids and display texts held by the registries of actions, conditions and page
 * transitions, along with a few names used for traits. The expected texts stand in tables here, so
 * changing an id or a text means changing it in the registry and in this test. For actions, each
 * row is checked against the registry's info and against an object made from the id, so the two
 * sources have to agree. For transitions, the lookup from display name to id is checked as well.
 * Create hands out raw pointers, and the tests put the objects they make into a unique_ptr.
 */
#include "engine/core/CatalogueTexts.h"
#include "engine/dynamic/tesVariableSubscriber.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesAction.h"
#include "story/model/ConditionRegistry.h"
#include "story/model/tesCondition.h"
#include "story/transitions/tesPageTransition.h"
#include "story/transitions/tesTransitionRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// One row per action kind. The id is the type used in markup, the other two are what authors read.
// The pointers refer to string literals, so the table owns nothing.
struct ActionTexts
{
    const char* id;
    const char* name;
    const char* description;
};

// The texts authors see, written out once more so that a slip in the registry's table shows.
const ActionTexts kExpectedActions[] = {
        {"say", "Dialogue / Paragraph", "Display a new paragraph"},
        {"change_state", "Change state", "Change the state of a set object"},
        {"actor-leave", "Withdraw actor", "Withdraw an actor from the scene"},
        {"actor-enter", "Enter actor", "Add an actor to the scene"},
        {"wait", "Wait", "Wait"},
        {"label", "Label", "Define a label"},
        {"playbgm", "Play BGM", "Play background music"},
        {"playvocal", "Play vocal", "Play a vocal sound"},
        {"playsnd", "Play sound effect", "Play a sound effect"},
        {"stopbgm", "Stop BGM", "Stop background music"},
        {"stopvocal", "Stop vocal", "Stop any playing vocal sound"},
        {"stopsnd", "Stop all sound effects", "Stop any playing sound effect"},
        {"playvideo", "Play video", "Play a video file"},
        {"stopvideo", "Stop video", "Stop a playing video"},
        {"seekvideo", "Seek video", "Seek a playing video"},
        {"menu", "Show menu", "Show an interactive menu"},
        {"background", "Change background", "Change the page background"},
        {"if", "Branch", "Conditional branch (if/else)"},
        {"goto", "Go to page", "Move to another page"},
        {"thread", "Play thread", "Play a story thread"},
        {"goto-label", "Go to label", "Move to a label (within this page)"},
        {"exit", "End novel", "End novel (and close)"},
        {"actor-rename", "Rename actor", "Rename an actor"},
        {"change_anim", "Change animation", "Change animation sequence of an animated image"},
        {"settext", "Set text", "Change the value of a text object"},
        {"showhide", "Change visibility", "Show or hide an object"},
        {"showat", "Show object at ...", "Show and position an object"},
        {"fade", "Fade object", "Fade an object in or out"},
        {"setcolor", "Change object color", "Change the color of an object"},
        {"shake", "Shake object", "Shake an object"},
        {"camera", "Move camera", "Move the camera"},
        {"reset-camera", "Reset camera", "Reset the camera to its default position"},
        {"shake-scene", "Shake camera", "Shake the camera"},
        {"transform", "Transform object", "Move, resize, rotate and/or scale an object"},
        {"move", "Move object", "Move an object"},
        {"rotate", "Rotate object", "Rotate an object"},
        {"scale", "Scale object", "Scale an object"},
        {"resize", "Resize object", "Resize an object"},
        {"mirror", "Mirror object", "Mirror an object (horizontally)"},
        {"flip", "Flip object", "Flip an object (vertically)"},
        {"setvar", "Set game variable", "Set or modify the value of a game variable"},
        {"setswitch", "Set switch", "Change the value of a game switch"},
        {"input", "Get user input", "Show a dialog that asks the player to enter some text"},
        {"script", "Run script", "Run script (code)"},
};

// Each pair is an id and its display name. Row order matters: the ids are collected from here and
// compared with the registry's key list as a sequence, so a new transition goes in at the place
// where the registry has it.
const std::pair<const char*, const char*> kExpectedTransitions[] = {
        {"color", "Color fade"},
        {"cross", "Crossfade"},
        {"flash", "Brightness"},
        {"gradcross-n", "Gradient crossfade (north)"},
        {"gradcross-s", "Gradient crossfade (south)"},
        {"gradcross-e", "Gradient crossfade (east)"},
        {"gradcross-w", "Gradient crossfade (west)"},
        {"gradcross-se", "Gradient crossfade (southeast)"},
        {"gradcross-ne", "Gradient crossfade (northeast)"},
        {"gradcross-sw", "Gradient crossfade (southwest)"},
        {"gradcross-nw", "Gradient crossfade (northwest)"},
        {"gradcolor-n", "Gradient color fade (north)"},
        {"gradcolor-s", "Gradient color fade (south)"},
        {"gradcolor-e", "Gradient color fade (east)"},
        {"gradcolor-w", "Gradient color fade (west)"},
        {"gradcolor-se", "Gradient color fade (southeast)"},
        {"gradcolor-ne", "Gradient color fade (northeast)"},
        {"gradcolor-sw", "Gradient color fade (southwest)"},
        {"gradcolor-nw", "Gradient color fade (northwest)"},
        {"flip", "Flip page (left)"},
        {"flip-right", "Flip page (right)"},
        {"turn-left", "Turn page (left)"},
        {"turn-right", "Turn page (right)"},
};

} // namespace

TEST(Catalogue, ActionsCarryTheirExactTexts)
{
    ActionRegistry* registry = ActionRegistry::Get();
    const std::vector<std::string>& keys = registry->GetKeys();
    // Equal counts catch a kind that is registered but missing from the table; the loop alone
    // would pass over it.
    EXPECT_EQ(keys.size(), std::size(kExpectedActions));
    // A set drops repeats, so equal sizes mean that no id is listed twice. Without this a repeated
    // key could make up for a missing one in the count.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    for (const ActionTexts& expected : kExpectedActions) {
        const ActionKindInfo info = registry->GetInfo(expected.id);
        EXPECT_EQ(info.name, expected.name) << expected.id;
        EXPECT_EQ(info.description, expected.description) << expected.id;
        // Every action, whether its kind has a class of its own or is kept as written, names itself the same.
        std::unique_ptr<tesAction> action(registry->Create(expected.id));
        // Create gives null for an unknown id, so this has to stop the test before the calls
        // through the pointer.
        ASSERT_NE(action, nullptr) << expected.id;
        EXPECT_EQ(action->GetTypeName(), expected.id);
        EXPECT_EQ(action->GetDisplayName(), expected.name) << expected.id;
        EXPECT_EQ(action->GetDescription(), expected.description) << expected.id;
    }
}

TEST(Catalogue, ConditionsTransitionsAndTraits)
{
    // Compared as a vector, so the order null, mem counts, and so does the absence of further
    // kinds.
    EXPECT_EQ(ConditionRegistry::Get()->GetKeys(), (std::vector<std::string>{"null", "mem"}));
    std::unique_ptr<tesCondition> null(ConditionRegistry::Create("null"));
    std::unique_ptr<tesCondition> memory(ConditionRegistry::Create("mem"));
    EXPECT_EQ(null->GetDisplayName(), "Null condition");
    EXPECT_EQ(memory->GetDisplayName(), "Compare variable");

    tesTransitionRegistry* transitions = tesTransitionRegistry::Get();
    std::vector<std::string> ids;
    for (const auto& [id, name] : kExpectedTransitions) {
        ids.push_back(id);
        // The map is keyed by display name and gives the id, the reverse of the table's order, so
        // a chosen name leads back to its id.
        auto found = transitions->GetDisplayNameMap().find(name);
        // A missing name has to stop the test here, because end() may not be dereferenced and
        // found->second is read next.
        ASSERT_NE(found, transitions->GetDisplayNameMap().end()) << name;
        EXPECT_EQ(found->second, id);
    }
    EXPECT_EQ(transitions->GetKeys(), ids);
    // Fails if the map has names beyond the table's, which the lookups in the loop wouldn't
    // notice.
    EXPECT_EQ(transitions->GetDisplayNameMap().size(), ids.size());

    // Ids are case-sensitive: "flip" is an action and a transition, "Flip" neither.
    EXPECT_EQ(ActionRegistry::Get()->Create("Flip"), nullptr);
    EXPECT_EQ(transitions->Create("Flip"), nullptr);
    EXPECT_EQ(ConditionRegistry::Create("Flip"), nullptr);
    // The same word in lower case does exist, so the nulls above come from the capital letter.
    std::unique_ptr<tesPageTransition> flip(transitions->Create("flip"));
    EXPECT_NE(flip, nullptr);

    // These are C strings, so EXPECT_STREQ is needed to compare the characters; EXPECT_EQ would
    // compare addresses, which may differ even for equal text.
    EXPECT_STREQ(TraitAttachKindOf("Portrait"), "StateObject");
    EXPECT_STREQ(tesVariableSubscriber::kAttachKind, "TextBase");
    EXPECT_STREQ(TraitDisplayNameOf("varsub"), "Variable subscriber");
}
