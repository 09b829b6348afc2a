#pragma once
// Mixin of the actions about one actor: the cast id (attribute "actor") and the inspector row that picks it.
#include <string>

class hcProperty;
class hcPropertySet;
class hcXML;
class tesObject;

class tesActActorBase
{
public:
    tesActActorBase() = default;
    virtual ~tesActActorBase() = default;
    tesActActorBase(const tesActActorBase&) = delete;
    tesActActorBase& operator=(const tesActActorBase&) = delete;

    // The "Actor" row listing the cast ids in ascending order. For entering, only members with an appearance
    // that are not on stage yet are offered (the current actor stays offered). Without any choice a hint row
    // follows.
    virtual void AddActorProperty(hcPropertySet* set, bool forEntering);
    // The author picked another actor in the row.
    virtual void OnActorChanged(const std::string& actor) { (void)actor; }

    // "actor" (absent: none); false only without a document.
    bool LoadActor(hcXML* xml);
    // "actor", also when empty.
    bool SaveActor(hcXML* xml) const;

    // The wrapper of the actor on stage under the id, wherever it stands: the page's scene also while a
    // screen is the current scene. A deleted wrapper has already left the stage table; an entry whose wrapper
    // no layer holds any more is dropped.
    static tesObject* FindActorOnStage(const std::string& id);

    const std::string& GetActor() const { return m_actor; }
    void SetActor(const std::string& actor) { m_actor = actor; }

protected:
    std::string m_actor;
    std::string m_actorEdit;

private:
    static void OnActorEdited(hcProperty* property, void* self);
};
