/*
 * Undo and redo run the same exchange: Swap captures the object's present markup, reloads the
 * object from the stored copy, then keeps the captured one, so each call reverses the one before.
 */
#include "editor/panes/layers/ObjectMarkupUndo.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "story/model/tesObject.h"

tesUndoObjectMarkup::tesUndoObjectMarkup(tesObject* object, const hcXML& before, const std::string& name)
    : m_object(object), m_markup(std::make_unique<hcXML>()), m_name(name)
{
    m_markup->AssignFrom(before);
}

tesUndoObjectMarkup::~tesUndoObjectMarkup() = default;

void tesUndoObjectMarkup::Swap()
{
    if (m_object == nullptr) return;
    // The live object is replaced: the inspector lets go of it first.
    if (m_object->GetEngineObject() != nullptr && hcPropertyNotifier::Exists())
        hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnOwnerSelected, nullptr);
    m_object->UpdateMarkup(false);
    auto current = std::make_unique<hcXML>();
    current->AssignFrom(m_object->GetMarkup());
    m_object->ReloadFromMarkup(m_markup.get());
    // Replaced last, because the reload above still reads the old document through a raw pointer.
    m_markup = std::move(current);
}
