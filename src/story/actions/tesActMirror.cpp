/*
 * Turns an object over through the Toggle hook, which tesActFlip overrides, so both kinds share
 * execution and preview. A toggle is its own inverse: UndoPreview repeats it on the object whose
 * uid ApplyInstantly stored.
 */
#include "story/actions/tesActMirror.h"

#include "engine/scene/hcFlipable.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/StoryLookups.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"

namespace {

// Gives null for a missing wrapper, a wrapper without an engine object or an object of another
// kind; the kind test is what makes the static_cast valid.
hcFlipable* AsFlipable(tesObject* wrapper)
{
    hcObject* object = wrapper != nullptr ? wrapper->GetEngineObject() : nullptr;
    return object != nullptr && object->IsKindOf("Flipable") ? static_cast<hcFlipable*>(object) : nullptr;
}

} // namespace


void tesActMirror::Toggle(hcFlipable& object) const { object.SetMirror(!object.IsMirrored()); }
void tesActFlip::Toggle(hcFlipable& object) const { object.SetFlip(!object.IsFlipped()); }

void tesActMirror::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddObjectProperty(set, "Flipable");
}

void tesActMirror::Execute()
{
    tesObject* target = FindTarget();
    if (target == nullptr) {
        ReportFailure("Object not found");
    } else if (!target->IsKindOf("Flipable")) {
        ReportFailure("Object is not an Image");
    } else if (hcFlipable* object = AsFlipable(target)) {
        // A target without a flipable engine object gets here neither a toggle nor a failure
        // report; the action just ends.
        Toggle(*object);
    }
    SetDone();
}

bool tesActMirror::ApplyInstantly(bool full)
{
    (void)full;
    tesObject* target = m_target.empty() ? nullptr : FindTarget();
    if (hcFlipable* object = AsFlipable(target)) {
        Toggle(*object);
        m_previewUid = target->GetUID();
        m_previewed = true;
    }
    return true;
}

void tesActMirror::UndoPreview()
{
    if (!m_previewed) return;
    // Cleared before the lookup, so an object that has vanished leaves no undo pending.
    m_previewed = false;
    // Only the object the preview toggled is toggled back: one renamed to the target since keeps its flag.
    const tesScene* scene = CurrentScene();
    if (hcFlipable* object = AsFlipable(scene != nullptr ? scene->FindObjectByUID(m_previewUid) : nullptr)) Toggle(*object);
}
