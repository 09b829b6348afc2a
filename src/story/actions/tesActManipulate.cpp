/*
 * Ties an action to a scene object by name and looks the object up afresh at each use, so no
 * pointer to it is kept. The name is held twice: m_target is the one the action works with, while
 * the inspector row writes m_targetEdit. That gap lets OnObjectEdited undo the preview on the old
 * object before the new name takes effect.
 */
#include "story/actions/tesActManipulate.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicListProviders.h"
#include "story/actions/StoryLookups.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"

bool tesActManipulate::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    m_target = xml->GetString("object");
    m_targetEdit = m_target;
    return true;
}

bool tesActManipulate::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    xml->SetString("object", m_target);
    return true;
}

tesObject* tesActManipulate::FindTarget() const
{
    if (m_target.empty()) return nullptr;
    tesScene* scene = CurrentScene();
    return scene != nullptr ? scene->FindObject(m_target) : nullptr;
}

void tesActManipulate::SetTarget(const std::string& name)
{
    m_target = name;
    CaptureFromTarget(FindTarget());
}

void tesActManipulate::AddObjectProperty(hcPropertySet* set, const std::string& kind)
{
    if (set == nullptr) return;
    hcProperty* row = set->AddProperty(new tesPropDynamic("Object", m_targetEdit, new tesPropDynamicObjectProvider(kind)));
    new hcPropertyBind<std::string>(row, &m_targetEdit, &tesActManipulate::OnObjectEdited, this);
}

// The preview leaves the old target before it is shown on the new one, whose values the action takes.
void tesActManipulate::OnObjectEdited(hcProperty* property, void* action)
{
    auto* self = static_cast<tesActManipulate*>(action);
    hcPropertySet* set = property != nullptr ? property->GetOwnerSet() : nullptr;
    // While the set suppresses notifications, the edited name stays in m_targetEdit and m_target
    // is left alone.
    if (self == nullptr || (set != nullptr && set->IsNotifySuppressed())) return;
    self->UndoPreview();
    self->m_target = self->m_targetEdit;
    // Capturing must precede the preview, which would otherwise put the old target's values on the
    // new object.
    self->CaptureFromTarget(self->FindTarget());
    self->ApplyInstantly(true);
    if (set != nullptr) set->NotifyChanged();
    self->NotifyChanged();
}
