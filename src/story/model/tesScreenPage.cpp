/*
 * Opens and closes a screen above the story, and moves, fades or scales its container on the way
 * in and out. Show builds the scene, starts the effect and then runs the enter events; Hide runs
 * the exit events and lets the scene go, leaving the container to the caller, who plays the hide
 * effect or removes it. Both effects decode the stored transition number through EffectOf and
 * share the same two points, so hiding runs the showing backwards.
 */
#include "story/model/tesScreenPage.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "engine/scene/hcObjectModPointToPoint.h"
#include "engine/scene/hcObjectModScale.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesSceneLayer.h"

#include <cmath>

namespace {

// What an effect does besides moving: opacity, and the scale it starts from (show) or ends at (hide).
struct Effect
{
    Vector2 offset; // away from the resting place, in canvas widths and heights
    bool fades = false;
    float scale = 1.0f;
};

// Expects a number that HasTransition has accepted. For example, 9 becomes movement 2, so it gets
// the offset {0, -1} and fades, while 6 matches no movement and fades in place with the scale 0.8.
Effect EffectOf(int32_t transition)
{
    // Effects 8 to 11 move as 1 to 4 and fade as well.
    const int32_t movement = transition >= 8 ? transition - 7 : transition;
    Effect effect;
    if (movement >= 1 && movement <= 4) {
        const Vector2 offsets[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        effect.offset = offsets[movement - 1];
    }
    effect.fades = transition >= 5;
    if (transition == 6) effect.scale = 0.8f;
    if (transition == 7) effect.scale = 1.2f;
    return effect;
}

// The canvas centre, and the point an effect moves from or to.
void EffectPoints(const Effect& effect, Vector2& centre, Vector2& away)
{
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    const float w = static_cast<float>(canvas.x), h = static_cast<float>(canvas.y);
    centre = Vector2(w / 2, h / 2);
    // A whole canvas size away puts a canvas-sized container just outside the view: on a canvas of
    // 800 by 600, effect 1 rests at (400, 300) and has its far point at (400, 900).
    away = Vector2(centre.x + effect.offset.x * w, centre.y + effect.offset.y * h);
}

} // namespace

// The position in this table is the transition number that is saved and that EffectOf decodes, so
// reordering the names would change the meaning of existing files.
const char* const tesScreenPage::kTransitionNames[12] = {
    "(None)",           "Simple slide up",   "Simple slide down",   "Simple slide left",
    "Simple slide right", "Fade",            "Fade and zoom in",    "Fade and zoom out",
    "Fade and slide up", "Fade and slide down", "Fade and slide left", "Fade and slide right"};

tesScreenPage::tesScreenPage() { m_actions.SetScreenList(true); }

tesScreenPage::tesScreenPage(const std::string& name) : tesPage(name) {}

bool tesScreenPage::HasTransition() const
{
    // NaN already fails the comparison with 0; isfinite turns away an infinite time, with which an
    // effect would not end.
    return m_screenTransition >= 1 && m_screenTransition <= 11 && m_transitionTime > 0 && std::isfinite(m_transitionTime);
}

void tesScreenPage::PlayShowEffect(hcObject* container)
{
    if (container == nullptr || !HasTransition()) return;
    const Effect effect = EffectOf(m_screenTransition);
    Vector2 centre, away;
    EffectPoints(effect, centre, away);
    const float time = m_transitionTime;
    if (effect.offset.x != 0 || effect.offset.y != 0)
        container->AddModifier(new hcObjectModPointToPoint(away, centre, time, false), false, true);
    if (effect.fades) container->AddModifier(new hcObjectModAlpha(0, 1, time), false, true);
    if (effect.scale != 1.0f) container->AddModifier(new hcObjectModScale(effect.scale, 1, time, false), false, true);
    // The first frame of the effect at once: the screen never shows at its resting place first.
    container->Update(0);
}

void tesScreenPage::PlayHideEffect(hcObject* container)
{
    if (container == nullptr || !HasTransition()) return;
    const Effect effect = EffectOf(m_screenTransition);
    Vector2 centre, away;
    EffectPoints(effect, centre, away);
    const float time = m_transitionTime;
    if (effect.offset.x != 0 || effect.offset.y != 0)
        container->AddModifier(new hcObjectModPointToPoint(centre, away, time, false), false, true);
    if (effect.fades) container->AddModifier(new hcObjectModAlpha(1, 0, time), false, true);
    if (effect.scale != 1.0f) container->AddModifier(new hcObjectModScale(1, effect.scale, time, false), false, true);
    // Given the same time as the other modifiers, so the container goes when the movement, fade
    // and scaling are done.
    container->AddModifier(new hcObjectModDestroy(time), false, true);
}

void tesScreenPage::Show(hcObject* container)
{
    if (container == nullptr) return;
    // The objects must be in the container before the effect starts, because PlayShowEffect
    // updates it once at the end.
    m_scene.BuildInto(container, true);
    PlayShowEffect(container);
    m_background.Reload();
    CompileScripts();
    FireScriptEvent(1);
    m_scene.FireObjectEvent(0, 0);
}

void tesScreenPage::Hide()
{
    // The reverse of Show: objects first, then the page. Both events run before the objects are
    // detached, so scripts can still reach them.
    m_scene.FireObjectEvent(1, 0);
    FireScriptEvent(2);
    m_scene.DetachOwnObjects();
    // Global layers are passed over because other scenes share them.
    for (tesSceneLayer* layer : m_scene.GetLayers())
        if (!layer->IsGlobal()) layer->SetContainer(nullptr);
}

bool tesScreenPage::Load(hcXML* xml)
{
    if (!tesPage::Load(xml)) return false;
    m_screenTransition = xml->GetInt("transition", 0);
    // A missing time reads as 0, not as the 0.5 of a new screen, so HasTransition is then false.
    m_transitionTime = xml->GetFloat("transition-time", 0);
    m_exclusive = xml->GetBool("exclusive", false);
    return true;
}

bool tesScreenPage::Save(hcXML* xml) const
{
    if (!tesPage::Save(xml)) return false;
    xml->SetInt("transition", m_screenTransition);
    xml->SetFloat("transition-time", m_transitionTime);
    xml->SetBool("exclusive", m_exclusive);
    return true;
}

void tesScreenPage::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddTitle("Screen");
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD)->SetReadOnly(true);
    set->AddBool("Exclusive", &m_exclusive);
    set->AddTitle("Transition");
    hcPropEnum* transition = set->AddEnum("Transition", &m_screenTransition);
    // Added in table order, so that the chosen row equals the transition number.
    for (const char* name : kTransitionNames) transition->AddChoice(name);
    set->AddFloat("Time (sec)", &m_transitionTime, 0, 60);
    AddEventRows(set);
}
