/*
 * Shared behaviour of story actions: the title row, failure logging and the route from an edited
 * property to the observers. The three static callbacks lead to NotifyChanged and differ in what
 * comes before it: nothing, a rebuild of the property set, or a renewed preview. Display texts are
 * looked up under GetTypeName.
 */
#include "story/actions/tesAction.h"
#include "engine/core/properties/hcPropertyNotifier.h"

#include "story/actions/ActionRegistry.h"

#include "engine/core/hcDebug.h"
#include "engine/core/properties/hcPropertySet.h"
#include "story/model/tesActionNotifier.h"

tesAction::tesAction(int32_t waitKind) : m_waitKind(waitKind) {}

// The derived part is already gone here, so a listener may compare the pointer but must not call
// GetDisplayName, which would reach the pure virtual GetTypeName.
tesAction::~tesAction() { hcPropertyNotifier::AnnounceDestroyed(this); }

void tesAction::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddTitle("[Action] " + GetDisplayName());
}

void tesAction::ReportFailure(const std::string& reason) const
{
    LogError(hcDebug::Get(), "Error: Action failed (%s): %s", GetDisplayName().c_str(), reason.c_str());
}

void tesAction::NotifyChanged()
{
    tesActionNotifier::Get()->NotifyActionChanged(this);
}

void tesAction::OnPropertyEdited(hcProperty* property, void* action)
{
    (void)property;
    if (action != nullptr) static_cast<tesAction*>(action)->NotifyChanged();
}

void tesAction::OnPropertyEditedRebuild(hcProperty* property, void* action)
{
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
    OnPropertyEdited(property, action);
}

void tesAction::OnPropertyEditedPreview(hcProperty* property, void* action)
{
    if (action == nullptr) return;
    auto* self = static_cast<tesAction*>(action);
    bool suppressed = property != nullptr && property->GetOwnerSet() != nullptr &&
                      property->GetOwnerSet()->IsNotifySuppressed();
    // Undone before it is applied again, so the new result does not build on the old preview.
    // While the set suppresses notification the preview stays as it is, but observers still hear
    // of the edit.
    if (!suppressed) {
        self->UndoPreview();
        self->ApplyInstantly(true);
    }
    self->NotifyChanged();
}

std::string tesAction::GetDescription() const { return ActionRegistry::TextsOf(GetTypeName()).description; }

std::string tesAction::GetDisplayName() const { return ActionRegistry::TextsOf(GetTypeName()).name; }
