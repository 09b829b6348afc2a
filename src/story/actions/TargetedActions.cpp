/*
 * Links an action to its target's engine object, looked up anew on each call, and copies finished
 * drags from that object back into the action.
 */
#include "story/actions/TargetedActions.h"

#include "engine/app/hcApplication.h"
#include "engine/scene/hcObject.h"
#include "story/model/tesObject.h"

hcObject* FindTargetObject(const tesActManipulate& action)
{
    const tesObject* target = action.FindTarget();
    return target != nullptr ? target->GetEngineObject() : nullptr;
}

std::string TargetSummary(const std::string& target, const char* verb, const char* placeholder)
{
    // For target "Door" and verb "Fade" the result is "Fade #ICON:Object##LINE[Door]#END".
    if (target.empty()) return placeholder;
    return std::string(verb) + " #ICON:Object##LINE[" + target + "]#END";
}

bool IsEditorPreview()
{
    const hcApplication* app = hcApplication::GetInstance();
    return app != nullptr && app->IsEditorView();
}

void ReportDrag(tesActTransform& action, hcObject* dragged, int32_t operation)
{
    // The operation must be a single bit: a combination could pass this mask test but would match
    // no case below.
    if ((action.GetKind() & operation) == 0 || dragged == nullptr || FindTargetObject(action) != dragged) return;
    switch (operation) {
    case tesActTransform::Move: action.SetPosition(dragged->GetPosition()); break;
    case tesActTransform::Rotate: action.SetRotation(dragged->GetRotation()); break;
    case tesActTransform::Scale: action.SetScale(dragged->GetScale()); break;
    // The position is taken along with the size, so a resize that also moved the object is kept
    // whole.
    case tesActTransform::Resize: action.SetSizeAndPosition(dragged->GetSize(), dragged->GetPosition()); break;
    default: break;
    }
}
