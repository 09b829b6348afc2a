#pragma once
// One named layer of a scene: object wrappers in drawing order (the first is drawn at the back), an index of
// them by uid, the flags the editor sets, and while the scene is built the engine container that holds the
// wrappers' engine objects in the same order. A global layer belongs to the story manager and is shared, as
// the same object, by every scene that imports it.
#include "engine/core/Conversions.h"
#include "engine/core/hcLifeToken.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gfx {
struct Mat4;
}

class hcAssetDependencySet;
class hcObject;
class hcXML;
class tesObject;

class tesSceneLayer
{
public:
    tesSceneLayer();
    explicit tesSceneLayer(const std::string& name);
    // Deletes every wrapper.
    virtual ~tesSceneLayer();
    tesSceneLayer(const tesSceneLayer&) = delete;
    tesSceneLayer& operator=(const tesSceneLayer&) = delete;

    // Reads the layer's element at the cursor; the wrappers already held are deleted first. Without the
    // objects flag the caller makes the wrappers itself.
    void Load(hcXML* xml, bool withObjects);
    // Fills the layer's element at the cursor: the flags only when set, "uid" only when asked, then every
    // persistent wrapper's markup.
    void Save(hcXML* xml, bool withUIDs) const;

    void AddObject(tesObject* object);
    // Position 0 is first; a position at or past the count appends.
    void InsertObject(tesObject* object, uint32_t position);
    // Takes the wrapper out (and its engine object out of the container); with the destroy flag announces
    // the removal with the wrapper, then deletes its engine object and the wrapper.
    bool RemoveObject(tesObject* object, bool destroy);
    int32_t GetObjectIndex(const tesObject* object) const;
    // The first wrapper whose engine object has the name, ignoring the case of ASCII letters. Served by an
    // index of the names once two look-ups in a row found neither the list nor any name changed.
    tesObject* FindObject(const std::string& name) const;
    tesObject* FindObjectByUID(int32_t uid) const;
    // The top wrapper whose engine object contains the point (cut to whole numbers toward zero).
    tesObject* ObjectAt(float x, float y) const;
    // Appends, in order, every wrapper whose engine object's rotated outline touches or overlaps the rectangle.
    void CollectObjectsInRect(const hcRectF& rect, std::vector<tesObject*>& objects) const;

    bool MoveObject(tesObject* object, uint32_t index);
    void MoveObjectFirst(tesObject* object);
    void MoveObjectLast(tesObject* object);
    void MoveObjectEarlier(tesObject* object);
    void MoveObjectLater(tesObject* object);
    // Re-appends every engine object so that the container's children follow the list.
    void SyncContainerOrder();

    // Every wrapper's markup follows its live engine object (without run-time state).
    void UpdateMarkup();
    // Every wrapper forgets its engine object, and its script state. The engine objects are left to their
    // containers; one in no container is deleted, as nothing else would.
    void UnloadObjects();
    // The assets the layer's objects use.
    void AddDependencies(hcAssetDependencySet& set) const;

    // The layer forgets the container by itself once the container is deleted (with the screen or scene that
    // held it), so that nothing is ever added to a deleted one.
    void SetContainer(hcObject* container);
    hcObject* GetContainer() const { return m_container != nullptr && !m_containerLife.expired() ? m_container : nullptr; }
    const std::vector<tesObject*>& GetObjects() const { return m_objects; }
    uint32_t GetObjectCount() const { return static_cast<uint32_t>(m_objects.size()); }
    tesObject* GetObject(uint32_t index) const { return index < m_objects.size() ? m_objects[index] : nullptr; }
    // How many of the wrappers are hidden from the editor: a list of the rows reads no wrapper's flag while
    // there are none (a read costs a cache miss per wrapper on a large page).
    uint32_t GetHiddenFromEditorCount() const { return m_hiddenFromEditor; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetUID() const { return m_uid; }
    int32_t NewUID();
    bool IsGlobal() const { return m_global; }
    void SetGlobal(bool global) { m_global = global; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsClosed() const { return m_closed; }
    void SetClosed(bool closed) { m_closed = closed; }
    bool IsSignificant() const { return m_significant; }
    void SetSignificant(bool significant) { m_significant = significant; }

    // Counts every removal or deletion of a wrapper from any layer, so that a walk over a copy of the lists
    // can tell when it must check whether a wrapper is still held.
    static uint64_t GetRemovalCount() { return s_removals; }

private:
    struct NameIndex;
    // The flag of a wrapper held here changed: it keeps the count in step.
    friend class tesObject;
    void HiddenFromEditorChanged(bool hidden) { hidden ? ++m_hiddenFromEditor : --m_hiddenFromEditor; }

    void DeleteObjects();
    // The list changed: the name index no longer holds.
    void ChangedLayout() { ++m_layout; }
    tesObject* FindObjectByWalking(const std::string& name) const;
    // Erases the index entry only when it points at this wrapper: uids may repeat in a broken file.
    void Unindex(tesObject* object);
    // Moves the entry at `from` to `to` in the list, then brings the container in line.
    void Reorder(size_t from, size_t to);

    std::string m_name;
    std::vector<tesObject*> m_objects;
    std::unordered_map<int32_t, tesObject*> m_uidIndex;
    uint64_t m_layout = 0;
    uint32_t m_hiddenFromEditor = 0;
    mutable std::unique_ptr<NameIndex> m_nameIndex;
    hcObject* m_container = nullptr;
    hcLifeToken::Weak m_containerLife;
    int32_t m_uid;
    bool m_global = false;
    bool m_locked = false;
    bool m_closed = false;
    bool m_significant = false;

    static inline uint64_t s_removals = 0;
};

// Whether two rectangles overlap (touching counts): the selection rectangle and an object's own rectangle
// (0, 0, width, height) taken through its world matrix; a separating-axis test of two oriented boxes.
bool RectOverlapsTransformedRect(const hcRectF& selection, const Vector2& size, const gfx::Mat4& world);
