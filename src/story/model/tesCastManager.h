#pragma once
// The novel's cast: for each actor a display name, a dialogue colour, a gender code and an appearance (the
// markup of the scene object that shows the actor), kept under unique ids and saved as the "Member"
// elements of the story's "Cast" element.
#include "engine/core/hcColor.h"
#include "engine/core/hcObservable.h"
#include "engine/core/hcXML.h"
#include "story/model/tesStoryPlayback.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class hcObject;
class tesCastManager;
class tesObject;

class tesCastMember
{
public:
    tesCastMember() = default;
    // The appearance is the object's own markup, under a root named by its kind; none without an object.
    tesCastMember(const std::string& name, hcObject* object);
    // The appearance is a deep copy of the element under the cursor.
    tesCastMember(const std::string& name, const hcXML& markup);
    tesCastMember(const tesCastMember& other);
    tesCastMember& operator=(const tesCastMember& other);

    // "name" (an empty one makes the element invalid), "color", "gender" and the first child element as the
    // appearance.
    bool Load(hcXML* xml);
    void Save(hcXML* xml) const;

    // A wrapper with its engine object built from the appearance, named "Actor: <id>", scripts bound; null
    // when nothing could be made. The caller owns it.
    tesObject* MakeActorObject() const;

    bool HasMarkup() const { return m_hasAppearance; }
    const hcXML& GetMarkup() const { return m_appearance; }

    std::string m_name;
    std::string m_id;
    int32_t m_gender = 0;
    hcColor m_color{1, 1, 1, 1};

private:
    hcXML m_appearance{"root"};
    bool m_hasAppearance = false;
};

template <>
class hcObserver<tesCastManager> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    // The member just added, or null after a removal, a clearing or a whole load.
    virtual void OnCastChanged(tesCastMember* member) { (void)member; }
};

class tesCastManager : public hcObserver<tesStoryPlayer>, public hcObservable<tesCastManager>
{
public:
    using Members = std::map<std::string, std::unique_ptr<tesCastMember>>;
    static constexpr size_t kMaxIdLength = 255;

    tesCastManager();
    ~tesCastManager() override;
    tesCastManager(const tesCastManager&) = delete;
    tesCastManager& operator=(const tesCastManager&) = delete;

    // Stores a copy under the id cut to at most 255 bytes on a UTF-8 character boundary, or "<id>#<n>" with the first free n; returns the id used.
    std::string AddMember(const std::string& id, const tesCastMember& member);
    void RemoveMember(const std::string& id);
    tesCastMember* FindMember(const std::string& id) const;
    const Members& GetMembers() const { return m_members; }
    void ClearMembers();

    // The "Member" children of the current "Cast" element, replacing the cast.
    bool Load(hcXML* xml);
    // One "Member" per member in ascending id order, under the current element.
    bool Save(hcXML* xml) const;

    // The actor on stage under the id; else a new wrapper from the member's appearance, owned by the caller
    // until it is placed and recorded with SetActorOnStage. Null without member or appearance.
    tesObject* GetActor(const std::string& id);
    tesObject* FindActorOnStage(const std::string& id) const;
    // Records a placed wrapper as the actor under the id. The one recorded before is deleted only when no
    // layer holds it; a layer's wrapper is the layer's to delete.
    void SetActorOnStage(const std::string& id, tesObject* wrapper);
    // With destroy, the wrapper leaves its layer (if any) and is deleted. False when absent.
    bool RemoveActorOnStage(const std::string& id, bool destroy);
    void ClearStage(bool destroy);
    // The actors on stage by ascending id.
    const std::map<std::string, tesObject*>& GetStage() const { return m_stage; }
    // Called as an actor wrapper is deleted (a script may destroy an actor): every cast drops the stage
    // entries that name it, so no stage keeps a dangling wrapper.
    static void ForgetDeletedWrapper(const tesObject* wrapper);
    // The kinds the editor accepts as an actor's appearance.
    static bool IsActorKind(const std::string& typeName);
    // The stage is forgotten, not deleted: its wrappers live in the page's scene.
    void OnPageLeaving(tesPage* page) override
    {
        (void)page;
        m_stage.clear();
    }
    void OnPlayStopped() override { m_stage.clear(); }

    // The member ids in ascending byte order.
    std::vector<std::string> GetMemberIds() const;
    // Gives the member of that id a new display name; no one is told. False when no member has it.
    bool RenameMember(const std::string& id, const std::string& name);

private:
    void DropWrapper(tesObject* wrapper, bool destroy);

    Members m_members;
    std::map<std::string, tesObject*> m_stage;
};
