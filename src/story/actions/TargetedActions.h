#pragma once
// What the actions on a scene object share beyond their bases: the target's engine object, the summary
// line's target part, the scene view's drag reports and whether the editor previews.
#include "story/actions/tesActTransform.h"

#include <string>

class hcObject;

// The target's engine object in the current scene, or null.
hcObject* FindTargetObject(const tesActManipulate& action);
// "Verb #ICON:Object##LINE[target]#END", or the placeholder without a target.
std::string TargetSummary(const std::string& target, const char* verb, const char* placeholder);
// The editor shows previews only in its own scene view.
bool IsEditorPreview();
// A drag of the scene view ended on an object: when it is the action's target and the operation (a kind
// bit: move, rotate, scale or resize) is one of the action's own, the action takes the object's new value.
void ReportDrag(tesActTransform& action, hcObject* dragged, int32_t operation);
