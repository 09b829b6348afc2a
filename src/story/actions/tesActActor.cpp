/*
 * Brings a cast member into the current scene and takes it out again, with an optional fade and
 * slide and a wait that holds the story. Both actions meet at the cast manager's stage record,
 * keyed by actor id: entering does nothing for an actor already recorded, and leaving clears the
 * record. PlaceActor serves play and preview alike; a preview places the actor without transition,
 * wait or script, and UndoPreview takes back only what it placed. Undo finds the actor by its id,
 * so it must run before the id changes.
 */
#include "story/actions/tesActActor.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropMessage.h"
#include "engine/scene/hcFlipable.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "engine/scene/hcObjectModPointToPoint.h"
#include "engine/scene/hcStateObject.h"
#include "story/actions/StoryLookups.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesStoryManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();

// Takes the actor's wrapper out of the scene that holds it and deletes it with its object. That is the
// page's scene also while a screen open above it is the current scene.
void RemoveFromStage(tesObject* wrapper)
{
    tesScene* scene = CurrentScene();
    // A negative order means the current scene does not hold the wrapper; its own layer is then
    // asked to remove it.
    if (scene != nullptr && scene->GetObjectOrder(wrapper) >= 0) scene->RemoveObject(wrapper, true);
    else if (tesSceneLayer* layer = wrapper->GetLayer(); layer != nullptr) layer->RemoveObject(wrapper, true);
}

// Moves the point by the distance: 0 left, 1 right, 2 up, 3 down; other directions do not move it.
Vector2 Offset(Vector2 point, int32_t direction, float distance)
{
    switch (direction) {
    case 0: point.x -= distance; break;
    case 1: point.x += distance; break;
    case 2: point.y -= distance; break;
    case 3: point.y += distance; break;
    default: break;
    }
    return point;
}

// Cut toward zero and held inside the integer range (NaN gives 0).
int SaturatedInt(float value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // The bound is 2 to the power 31, because a float cannot hold INT_MAX exactly. Casting a value
    // at or above it would be undefined; -3.7 passes both tests and becomes -3.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

// Keeps NaN and infinity read from a file out of the positions and distances that are added up
// later.
float FiniteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Tells the inspector to rebuild the rows of the edited property's set.
void RefreshSet(hcProperty* property)
{
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}

// A null property, or one that belongs to no set, counts as not suppressed, so the callbacks then
// go on to rebuild the preview.
bool Suppressed(hcProperty* property)
{
    return property != nullptr && property->GetOwnerSet() != nullptr && property->GetOwnerSet()->IsNotifySuppressed();
}

void OnRefreshEdited(hcProperty* property, void* action)
{
    (void)action;
    RefreshSet(property);
}

// The distinct non-empty state names of an appearance, sorted.
std::vector<std::string> AppearanceStates(const tesCastMember& member)
{
    // The set does both the sorting and the removal of duplicates: "happy", "angry", "", "happy"
    // gives "angry", "happy".
    std::set<std::string> names;
    hcXML markup(member.GetMarkup());
    if (markup.EnterChild("State")) {
        do {
            const std::string name = markup.GetString("name");
            if (!name.empty()) names.insert(name);
        } while (markup.NextSibling("State"));
    }
    return {names.begin(), names.end()};
}

// Adds the rows shared by entering and leaving. Which rows appear depends on the two switches, so
// both switches refresh the set when edited.
void AddTransitionRows(hcPropertySet* set, tesWaitAction& action, bool* fade, bool* slide, float* distance,
                       int32_t* direction, const char* fadeLabel, const char* const (&directions)[4])
{
    set->AddTitle("Transition");
    set->AddBool(fadeLabel, fade, &OnRefreshEdited, &action);
    set->AddBool("Slide", slide, &OnRefreshEdited, &action);
    if (*slide) {
        set->AddFloat("Distance", distance, 0.0f, kFloatMax);
        hcPropEnum* row = set->AddEnum("Direction", direction);
        // The row stores the position of the choice, so the four labels must follow the direction
        // numbers of Offset: left, right, up, down.
        for (const char* choice : directions) row->AddChoice(choice);
    }
    // The wait rows show only with a transition, but the time keeps its value and still counts in
    // play when they are hidden.
    if (*fade || *slide) action.AddWaitProperties(set);
}

} // namespace

tesActActorEnter::tesActActorEnter() : tesActTransform(Move)
{
    Configure(true, false);
    SetTime(0.5f);
    SetAllowedOnScreens(0);
}

tesActActorEnter::tesActActorEnter(const std::string& actor) : tesActActorEnter()
{
    m_actor = actor;
    Configure(true, true);
}

bool tesActActorEnter::Load(hcXML* xml)
{
    if (!LoadActor(xml)) return false;
    m_layer = xml->GetString("layer");
    // An empty layer name stands for the default layer, in which case the "top" flag has no
    // effect.
    m_defaultLayer = m_layer.empty();
    m_top = xml->GetBool("top", false);
    m_location = xml->GetInt("location", Default);
    const Vector2 custom = xml->GetVector2("custom");
    m_custom = {FiniteOr(custom.x, 0), FiniteOr(custom.y, 0)};
    m_fade = xml->GetBool("fade", false);
    m_slide = xml->GetBool("slide", false);
    m_distance = FiniteOr(xml->GetFloat("distance", 0), 0);
    m_direction = xml->GetInt("dir", 0);
    tesWaitAction::Load(xml);
    m_mirror = xml->GetBool("mirror", false);
    m_state = xml->GetString("state");
    // Makes AddLayerRow work out the choice again from the layer just loaded.
    m_layerChoice = -1;
    return true;
}

bool tesActActorEnter::Save(hcXML* xml)
{
    if (!SaveActor(xml)) return false;
    // The default layer is saved by leaving "layer" out, which Load reads back as an empty name.
    if (!m_defaultLayer) {
        xml->SetString("layer", m_layer);
        xml->SetBool("top", m_top);
    }
    xml->SetInt("location", m_location);
    if (m_location == Custom) xml->SetVector2("custom", m_custom);
    xml->SetBoolIfTrue("fade", m_fade);
    xml->SetBoolIfTrue("slide", m_slide);
    if (m_slide) {
        xml->SetFloat("distance", m_distance);
        xml->SetInt("dir", m_direction);
    }
    tesWaitAction::Save(xml);
    xml->SetBoolIfTrue("mirror", m_mirror);
    xml->SetString("state", m_state);
    return true;
}

// Finds the position that centres the scaled object on a quarter, half or three quarters of the
// canvas width, with its bottom on the canvas bottom. On an 800 by 600 canvas, an object of 200 by
// 400 with pivot (0, 0) and scale 0.5 has across 50 and up 200, so Left gives (150, 400): it spans
// 150 to 250 around 200 and ends at 600.
Vector2 tesActActorEnter::StagePosition(const hcObject& object) const
{
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    const float width = static_cast<float>(canvas.x);
    const float height = static_cast<float>(canvas.y);
    const float scale = object.GetScale();
    const float across = scale * (object.GetSize().x * 0.5f - object.GetPivot().x);
    const float up = scale * (object.GetSize().y - object.GetPivot().y);
    switch (m_location) {
    case Left: return {width / 4 - across, height - up};
    case Center: return {width / 2 - across, height - up};
    case Right: return {width / 4 * 3 - across, height - up};
    case Custom: return m_custom;
    // Covers Default and also any unknown number read from a file: the object stays where it is.
    default: return object.GetPosition();
    }
}

void tesActActorEnter::PlaceActor(bool instant, bool preview)
{
    // In play every way out ends in the wait, so a waiting enter holds the story for its time whether or
    // not the actor could be placed.
    auto finish = [this, instant] {
        if (!instant) StartWait();
    };
    tesCastManager* cast = CurrentCast();
    tesScene* scene = CurrentScene();
    // An actor already on stage is left as it stands, so one actor never has two wrappers there.
    if (cast == nullptr || scene == nullptr || FindActorOnStage(m_actor) != nullptr) return finish();

    // Until a layer or the scene takes the wrapper, this method is responsible for it and must
    // delete it on failure.
    tesObject* wrapper = cast->GetActor(m_actor);
    hcObject* object = wrapper != nullptr ? wrapper->GetEngineObject() : nullptr;
    // A layer name the scene does not know gives null, and the actor then goes to the scene's
    // default place instead of being dropped.
    tesSceneLayer* layer = m_defaultLayer ? nullptr : scene->FindLayer(m_layer);
    bool placed = false;
    if (object != nullptr && layer != nullptr && layer->GetContainer() != nullptr) {
        layer->AddObject(wrapper);
        if (!m_top) layer->MoveObjectFirst(wrapper);
        placed = true;
    } else if (object != nullptr) {
        placed = scene->AddObject(wrapper, true);
    }
    // An actor that found no place is not recorded: its wrapper would belong to no one.
    if (!placed) {
        if (wrapper != nullptr) wrapper->ReleaseEngineObject();
        delete wrapper;
        return finish();
    }
    cast->SetActorOnStage(m_actor, wrapper);
    // Set only after a successful placement; UndoPreview relies on it to tell its own actor from
    // one that was there before.
    if (instant) m_previewPlaced = true;

    if (m_mirror && object->IsKindOf("Flipable")) static_cast<hcFlipable*>(object)->SetMirror(true);
    const Vector2 final = StagePosition(*object);
    object->SetPosition(final);
    if (hcStateObject* states = hcStateObject::FromObject(object); states != nullptr && !m_state.empty())
        states->SetState(m_state, false);

    const float time = GetTime();
    // With no time the actor simply stands at its final position, fully set up, and no modifier is
    // added.
    if (!instant && time > 0) {
        if (m_fade) {
            // Set at once, so the actor is not seen at full opacity before the modifier first
            // runs.
            object->SetOpacity(0);
            object->AddModifier(new hcObjectModAlpha(0, 1, time), false, true);
        }
        if (m_slide) {
            // The slide runs from the offset point to the final one. With direction 0 and distance
            // 300, a final position of (400, 100) gives a start of (100, 100), so the actor comes
            // in from the left.
            const Vector2 start = Offset(final, m_direction, m_distance);
            object->SetPosition(start);
            object->AddModifier(new hcObjectModPointToPoint(start, final, time, true), false, true);
        }
    }
    // Only a custom position can be dragged, so only then is the placed object made the target
    // that the manipulator follows.
    if (instant && preview && m_location == Custom) {
        SetTarget(wrapper->GetName());
        FollowManipulator(true);
    }
    finish();
    // Last: the script may destroy the object it belongs to.
    if (!instant && ScriptsEnabled()) wrapper->FireOnCreate();
}

// The flag starts false because PlaceActor sets it only when it places something. If the actor is
// still on stage from an earlier preview, nothing is placed and the flag stays false, so
// UndoPreview has to come first, as in the edit callbacks.
bool tesActActorEnter::ApplyInstantly(bool full)
{
    m_previewPlaced = false;
    PlaceActor(true, full);
    return true;
}

void tesActActorEnter::UndoPreview()
{
    FollowManipulator(false);
    // An actor that stood on the stage before the preview stays there.
    if (!m_previewPlaced) return;
    m_previewPlaced = false;
    tesCastManager* cast = CurrentCast();
    if (cast == nullptr) return;
    // Fetched before the stage record is dropped, since the actor is found by its id on the stage.
    tesObject* wrapper = FindActorOnStage(m_actor);
    cast->RemoveActorOnStage(m_actor, false);
    if (wrapper != nullptr) CurrentScene()->RemoveObject(wrapper, true);
}

void tesActActorEnter::OnActorChanged(const std::string& actor)
{
    // Must run while m_actor still names the old actor; afterwards the old preview could no longer
    // be found.
    UndoPreview();
    m_actor = actor;
    // State names belong to one actor's appearance, so the old choice means nothing for the new
    // actor.
    m_state.clear();
    tesCastManager* cast = CurrentCast();
    const tesCastMember* member = cast != nullptr ? cast->FindMember(actor) : nullptr;
    // The custom position restarts from the new member's own "position", or from (0, 0) when it
    // has no markup.
    m_custom = {0, 0};
    if (member != nullptr && member->HasMarkup()) m_custom = member->GetMarkup().GetVector2("position");
    ApplyInstantly(true);
    NotifyChanged();
}

std::string tesActActorEnter::GetSummary() const
{
    if (m_actor.empty()) return "Enter actor ...";
    std::string summary = "Enter #ICON:Actor##LINE[" + m_actor + "]#END";
    switch (m_location) {
    case Left: return summary + " on the left";
    case Center: return summary + " in the center";
    case Right: return summary + " on the right";
    case Custom: {
        char buffer[256];
        // Fractions are cut off, so (120.9, -3.2) reads " at (120, -3)". Two integers of at most
        // 11 characters each fit the buffer easily.
        std::snprintf(buffer, sizeof buffer, " at (%d, %d)", SaturatedInt(m_custom.x), SaturatedInt(m_custom.y));
        return summary + buffer;
    }
    default: return summary;
    }
}

// Reads the cast member's markup instead of a placed object, so the actor need not be on stage.
// Without a cast, a member or markup nothing is added.
void tesActActorEnter::CollectDependencies(hcAssetDependencySet& set)
{
    tesCastManager* cast = CurrentCast();
    const tesCastMember* member = cast != nullptr ? cast->FindMember(m_actor) : nullptr;
    if (member == nullptr || !member->HasMarkup()) return;
    hcXML markup(member->GetMarkup());
    set.AddFromMarkup(&markup);
}

void tesActActorEnter::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddActorProperty(set, true);
    // The other rows mean nothing until an actor is chosen, so the set ends here.
    if (m_actor.empty()) return;
    // The choices must keep the order of the location values, because the row stores the index.
    // Its callback refreshes the set, which makes the position rows come and go with "Custom
    // position".
    set->AddEnum("Location", &m_location, &OnPreviewEdited, this)
        ->AddChoice("Default")
        ->AddChoice("Left")
        ->AddChoice("Center")
        ->AddChoice("Right")
        ->AddChoice("Custom position");
    AddLayerRow(set);
    if (m_location == Custom) {
        set->AddFloat("Position", &m_custom.x, -kFloatMax, kFloatMax, &OnCustomEdited, this)->SetOption(1);
        set->AddFloat("", &m_custom.y, -kFloatMax, kFloatMax, &OnCustomEdited, this);
    }
    static const char* const kDirections[4] = {"From left", "From right", "From top", "From bottom"};
    AddTransitionRows(set, *this, &m_fade, &m_slide, &m_distance, &m_direction, "Fade in", kDirections);
    set->AddTitle("Appearance");
    AddStateRow(set);
    set->AddBool("Mirror", &m_mirror, &OnPreviewEdited, this);
}

void tesActActorEnter::AddLayerRow(hcPropertySet* set)
{
    tesScene* scene = CurrentScene();
    // -1 means not worked out yet. Once set, the choice is kept, so that rebuilding the rows does
    // not undo an edit.
    if (m_layerChoice == -1) {
        const int32_t index = scene != nullptr && !m_defaultLayer ? scene->GetLayerIndexByName(m_layer) : -1;
        if (index >= 0) {
            // Choice 0 is the default and each layer takes two numbers, top before bottom: layer 1
            // gives 3 for top and 4 for bottom. The loop below must add its choices in the same
            // order.
            m_layerChoice = 2 * index + (m_top ? 1 : 2);
        } else {
            m_layerChoice = 0;
            m_defaultLayer = true;
        }
    }
    hcPropEnum* row = set->AddEnum("Target layer", &m_layerChoice, &OnLayerEdited, this);
    row->AddChoice("(Default)");
    if (scene == nullptr) return;
    for (uint32_t i = 0; i < scene->GetLayerCount(); ++i) {
        const std::string& name = scene->GetLayer(i)->GetName();
        row->AddChoice(name + " (Top)")->AddChoice(name + " (Bottom)");
    }
}

void tesActActorEnter::AddStateRow(hcPropertySet* set)
{
    tesCastManager* cast = CurrentCast();
    const tesCastMember* member = cast != nullptr ? cast->FindMember(m_actor) : nullptr;
    if (member == nullptr || !member->HasMarkup()) return;
    const std::vector<std::string> states = AppearanceStates(*member);
    // With fewer than two states there is nothing to choose, so no row is shown.
    if (states.size() < 2) return;
    // The row edits a separate text because an empty state is shown as "(Default)"; OnStateEdited
    // turns it back into an empty name.
    m_stateChoice = m_state.empty() ? "(Default)" : m_state;
    hcPropStringEnum* row = set->AddStringEnum("Initial state", &m_stateChoice, &OnStateEdited, this);
    row->SetReadOnly(true);
    row->AddChoice("(Default)");
    for (const std::string& state : states) row->AddChoice(state);
}

void tesActActorEnter::OnPreviewEdited(hcProperty* property, void* action)
{
    auto* self = static_cast<tesActActorEnter*>(action);
    if (self == nullptr) return;
    // While the set suppresses notifications the field keeps its new value, but the preview is not
    // rebuilt.
    if (!Suppressed(property)) {
        self->UndoPreview();
        self->ApplyInstantly(true);
    }
    RefreshSet(property);
}

void tesActActorEnter::OnLayerEdited(hcProperty* property, void* action)
{
    auto* self = static_cast<tesActActorEnter*>(action);
    if (self == nullptr) return;
    // Handled first, so the index arithmetic below starts from at least 1 and cannot go negative
    // before the unsigned cast.
    if (self->m_layerChoice <= 0) {
        self->m_defaultLayer = true;
        self->m_layer.clear();
        self->m_top = true;
    } else {
        self->m_defaultLayer = false;
        self->m_top = self->m_layerChoice % 2 == 1;
        const tesScene* scene = CurrentScene();
        // Reverses the numbering of AddLayerRow: 3 and 4 both give layer 1, and the odd one is the
        // top.
        const uint32_t index = static_cast<uint32_t>((self->m_layerChoice - 1) / 2);
        const tesSceneLayer* layer = scene != nullptr ? scene->GetLayer(index) : nullptr;
        self->m_layer = layer != nullptr ? layer->GetName() : std::string();
    }
    if (Suppressed(property)) return;
    self->UndoPreview();
    self->ApplyInstantly(true);
    RefreshSet(property);
}

// Moves the actor already on stage instead of undoing and reapplying the preview, so the same
// object stays in place while the numbers change.
void tesActActorEnter::OnCustomEdited(hcProperty* property, void* action)
{
    (void)property;
    auto* self = static_cast<tesActActorEnter*>(action);
    tesCastManager* cast = CurrentCast();
    if (self == nullptr || cast == nullptr) return;
    tesObject* wrapper = FindActorOnStage(self->m_actor);
    if (wrapper != nullptr && wrapper->GetEngineObject() != nullptr) wrapper->GetEngineObject()->SetPosition(self->m_custom);
}

void tesActActorEnter::OnStateEdited(hcProperty* property, void* action)
{
    auto* self = static_cast<tesActActorEnter*>(action);
    if (self == nullptr) return;
    self->m_state = self->m_stateChoice == "(Default)" ? std::string() : self->m_stateChoice;
    if (Suppressed(property)) return;
    self->UndoPreview();
    // No refresh follows, because no row depends on which state is chosen.
    self->ApplyInstantly(true);
}

tesActActorLeave::tesActActorLeave() : tesWaitAction(0)
{
    Configure(true, false);
    SetTime(0.5f);
    SetAllowedOnScreens(0);
}

tesActActorLeave::tesActActorLeave(const std::string& actor) : tesActActorLeave() { m_actor = actor; }

bool tesActActorLeave::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    m_actor = xml->GetString("actor");
    m_fade = xml->GetBool("fade", false);
    m_slide = xml->GetBool("slide", false);
    m_distance = FiniteOr(xml->GetFloat("distance", 0), 0);
    m_direction = xml->GetInt("dir", 0);
    return tesWaitAction::Load(xml);
}

bool tesActActorLeave::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    xml->SetString("actor", m_actor);
    xml->SetBoolIfTrue("fade", m_fade);
    xml->SetBoolIfTrue("slide", m_slide);
    // Distance and direction matter only to a slide; when left out, Load reads both as 0.
    if (m_slide) {
        xml->SetFloat("distance", m_distance);
        xml->SetInt("dir", m_direction);
    }
    return tesWaitAction::Save(xml);
}

void tesActActorLeave::Execute()
{
    tesCastManager* cast = CurrentCast();
    tesObject* wrapper = cast != nullptr ? tesActActorBase::FindActorOnStage(m_actor) : nullptr;
    if (wrapper != nullptr && ScriptsEnabled()) {
        wrapper->FireOnDestroy();
        // The script may have destroyed the actor itself.
        wrapper = tesActActorBase::FindActorOnStage(m_actor);
    }
    if (wrapper != nullptr) {
        hcObject* object = wrapper->GetEngineObject();
        const float time = GetTime();
        // The object stays in the scene tree without its wrapper until its destroy modifier takes it out;
        // one without a parent could never be taken out, so it goes with the wrapper at once.
        if (object != nullptr && object->GetParent() != nullptr && time > 0 && (m_fade || m_slide)) {
            const Vector2 start = object->GetPosition();
            // Starts from the current alpha, so an actor that is already half transparent does not
            // jump to full opacity first.
            if (m_fade) object->AddModifier(new hcObjectModAlpha(object->GetColor().a, 0, time), false, true);
            if (m_slide) {
                // Here the offset point is the end of the slide: direction 1 and distance 300 take
                // an actor from (400, 100) to (700, 100).
                const Vector2 end = Offset(start, m_direction, m_distance);
                object->AddModifier(new hcObjectModPointToPoint(start, end, time, true), false, true);
            }
            // Uses the same time as the transition, so the object is destroyed when the fade or
            // slide is over.
            object->AddModifier(new hcObjectModDestroy(time), false, true);
            // Must come before RemoveFromStage, which deletes a wrapper together with its object
            // and would cut the transition off.
            wrapper->SetEngineObject(nullptr, false);
        }
        RemoveFromStage(wrapper);
    }
    // Done even when no wrapper was found, so no record is left for an actor whose script
    // destroyed it.
    if (cast != nullptr) cast->RemoveActorOnStage(m_actor, false);
    // The wait starts whether or not there was an actor to withdraw, just as entering does.
    StartWait();
}

// With full set the stage is left unchanged. Otherwise the actor is removed at once, without
// transition, script or wait.
bool tesActActorLeave::ApplyInstantly(bool full)
{
    if (full) return true;
    tesCastManager* cast = CurrentCast();
    if (cast == nullptr) return true;
    if (tesObject* wrapper = tesActActorBase::FindActorOnStage(m_actor); wrapper != nullptr) RemoveFromStage(wrapper);
    cast->RemoveActorOnStage(m_actor, false);
    return true;
}

std::string tesActActorLeave::GetSummary() const
{
    if (m_actor.empty()) return "Withdraw actor ...";
    return "Withdraw #ICON:Actor##LINE[" + m_actor + "]#END";
}

void tesActActorLeave::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    hcPropStringEnum* row = set->AddStringEnum("Actor", &m_actor);
    row->SetReadOnly(true);
    tesCastManager* cast = CurrentCast();
    bool anyone = false;
    if (cast != nullptr) {
        // The choices are the actors on stage at the moment the set is filled, not the whole cast.
        for (const auto& entry : cast->GetStage()) row->AddChoice(entry.first);
        anyone = !cast->GetStage().empty();
    }
    // Also shown when there is no cast at all, since the row would then have no choices.
    if (!anyone) set->AddProperty(new tesPropMessage("No actor has entered the current scene yet", 2, 0));
    static const char* const kDirections[4] = {"To left", "To right", "To top", "To bottom"};
    AddTransitionRows(set, *this, &m_fade, &m_slide, &m_distance, &m_direction, "Fade out", kDirections);
}
