#pragma once
// The trait that ties a story text to one game variable it shows: when the variable changes, the text's
// dynamic part is marked for a refresh. The text removes and re-adds these traits each time its text is set.
#include "engine/core/CatalogueTexts.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectModifier.h"
#include "engine/script/ASVariant.h"

class tesVariableSubscriber : public hcObjectModifier, public hcObserver<ASVariant>
{
public:
    static constexpr const char* kTypeKey = "varsub";
    // The kind of object it belongs to: it follows only texts of that kind.
    static constexpr const char* kAttachKind = TraitAttachKindOf(kTypeKey);
    static bool CanAttachTo(const hcObject* object) { return object != nullptr && object->IsKindOf(kAttachKind); }

    // Starts observing the variable; the game memory keeps owning it.
    explicit tesVariableSubscriber(ASVariant* variable);
    ~tesVariableSubscriber() override;

    // Never finishes by itself.
    bool Update(float seconds, hcObject* target) override;
    std::string GetTypeName() const override { return kTypeKey; }
    std::string GetDisplayName() const override { return TraitDisplayNameOf(kTypeKey); }
    // Remembers the owner only when it is a text object.
    void OnAttach(hcObject* target, bool loaded) override;
    void OnDetach(hcObject* target) override;

    void OnVariantChanged(ASVariant* variant) override;
    void OnVariantDestroyed(ASVariant* variant) override;

    ASVariant* GetVariable() const { return m_variable; }
    hcObject* GetOwner() const { return m_owner; }

private:
    ASVariant* m_variable;
    hcObject* m_owner = nullptr;
};
