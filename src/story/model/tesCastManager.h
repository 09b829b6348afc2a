#pragma once
// The novel's cast: for each actor a display name, a dialogue colour, a gender code and an appearance (the
// markup of the scene object that shows the actor), kept under unique ids and saved as the "Member"
// elements of the story's "Cast" element.
#include "engine/core/hcColor.h"
#include "engine/core/hcObservable.h"
#include "engine/core/hcXML.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class hcObject;
class tesCastManager;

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

class tesCastManager : public hcObservable<tesCastManager>
{
public:
    using Members = std::map<std::string, std::unique_ptr<tesCastMember>>;
    static constexpr size_t kMaxIdLength = 255;

    // Stores a copy under the id cut to 255 bytes, or "<id>#<n>" with the first free n; returns the id used.
    std::string AddMember(const std::string& id, const tesCastMember& member);
    void RemoveMember(const std::string& id);
    tesCastMember* FindMember(const std::string& id) const;
    const Members& GetMembers() const { return m_members; }
    void ClearMembers();

    // The "Member" children of the current "Cast" element, replacing the cast.
    bool Load(hcXML* xml);
    // One "Member" per member in ascending id order, under the current element.
    bool Save(hcXML* xml) const;

    // The member ids in ascending byte order.
    std::vector<std::string> GetMemberIds() const;
    // Gives the member of that id a new display name; no one is told. False when no member has it.
    bool RenameMember(const std::string& id, const std::string& name);

private:
    Members m_members;
};
