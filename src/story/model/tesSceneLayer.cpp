#include "story/model/tesSceneLayer.h"

#include "engine/core/hcNameChanges.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"
#include "platform/gfx/Matrix.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesObject.h"
#include "story/model/tesSceneNotifier.h"

#include <algorithm>
#include <array>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// 64-bit FNV-1a of the name with ASCII letters lower-cased: names equal ignoring case hash alike.
uint64_t NameHash(const std::string& name)
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
    return hash;
}

// Four corners (left, top), (right, top), (right, bottom), (left, bottom) and, for each of the two edges
// from the first corner, an axis scaled so that the box itself projects onto origin .. origin + 1.
struct OrientedBox
{
    std::array<Vector2, 4> corners;
    Vector2 axes[2];
    float origins[2] = {0, 0};

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }

    void ComputeAxes()
    {
        axes[0] = {corners[1].x - corners[0].x, corners[1].y - corners[0].y};
        axes[1] = {corners[3].x - corners[0].x, corners[3].y - corners[0].y};
        for (int i = 0; i < 2; ++i) {
            const float square = Dot(axes[i], axes[i]);
            // A box without extent along an axis cannot be scaled onto it; the unscaled edge still separates.
            if (square > 0) axes[i] = {axes[i].x / square, axes[i].y / square};
            origins[i] = Dot(corners[0], axes[i]);
        }
    }

    bool OverlapsOneWay(const OrientedBox& other) const
    {
        for (int i = 0; i < 2; ++i) {
            float tMin = Dot(other.corners[0], axes[i]);
            float tMax = tMin;
            for (int c = 1; c < 4; ++c) {
                const float t = Dot(other.corners[c], axes[i]);
                tMin = std::min(tMin, t);
                tMax = std::max(tMax, t);
            }
            if (tMin > origins[i] + 1 || tMax < origins[i]) return false;
        }
        return true;
    }
};

} // namespace

bool RectOverlapsTransformedRect(const hcRectF& selection, const Vector2& size, const gfx::Mat4& world)
{
    OrientedBox a;
    a.corners = {Vector2{selection.left, selection.top}, Vector2{selection.right, selection.top},
                 Vector2{selection.right, selection.bottom}, Vector2{selection.left, selection.bottom}};
    OrientedBox b;
    const std::array<Vector2, 4> own = {Vector2{0, 0}, Vector2{size.x, 0}, Vector2{size.x, size.y}, Vector2{0, size.y}};
    for (size_t i = 0; i < 4; ++i) {
        const gfx::Vec4 p = gfx::Vec2Transform({own[i].x, own[i].y}, world);
        b.corners[i] = {p.x, p.y};
    }
    a.ComputeAxes();
    b.ComputeAxes();
    return a.OverlapsOneWay(b) && b.OverlapsOneWay(a);
}

// The first wrapper, in list order, for the hash of each engine object's name, and the state of the list and
// of the names it was built from. A look-up checks the name of what it finds, so that two names sharing a
// hash fall back to the walk instead of giving a wrong wrapper.
struct tesSceneLayer::NameIndex
{
    std::unordered_map<uint64_t, tesObject*> first;
    uint64_t layout = 0;
    uint64_t names = 0;
    bool built = false;
    // The state the previous look-up saw: the index is built only when a look-up finds it unchanged, so
    // that a name changed between every two look-ups costs no more than walking the list.
    uint64_t seenLayout = ~0ull;
    uint64_t seenNames = ~0ull;
};

tesSceneLayer::tesSceneLayer() : m_uid(static_cast<int32_t>(GenerateUID())) {}

tesSceneLayer::tesSceneLayer(const std::string& name) : m_name(name), m_uid(static_cast<int32_t>(GenerateUID())) {}

tesSceneLayer::~tesSceneLayer() { DeleteObjects(); }

int32_t tesSceneLayer::NewUID() { return m_uid = static_cast<int32_t>(GenerateUID()); }

void tesSceneLayer::DeleteObjects()
{
    if (m_objects.empty()) return;
    ++s_removals;
    // Taken out first, so that nothing reached from a wrapper's destructor walks a half-emptied list.
    std::vector<tesObject*> objects;
    objects.swap(m_objects);
    ChangedLayout();
    m_uidIndex.clear();
    m_hiddenFromEditor = 0;
    // A wrapper whose script is running is deleted only when the script returns: it must not name this layer,
    // which may be gone by then.
    for (tesObject* object : objects) {
        object->SetLayer(nullptr);
        tesObject::DeleteWhenIdle(object);
    }
}

// ---- Persistence ------------------------------------------------------------------------------------------

void tesSceneLayer::Load(hcXML* xml, bool withObjects)
{
    if (xml == nullptr || !xml->HasCursor()) return;
    DeleteObjects();
    m_name = xml->GetString("name", "Untitled layer");
    m_locked = xml->GetBool("locked", false);
    m_closed = xml->GetBool("closed", false);
    m_significant = xml->GetBool("significant", false);
    if (xml->HasAttribute("uid")) m_uid = xml->GetInt("uid", m_uid);
    if (!withObjects || !xml->EnterFirstChild()) return;
    do {
        auto* object = new tesObject();
        if (object->Load(xml))
            AddObject(object);
        else
            delete object;
    } while (xml->NextElement());
    xml->Leave();
}

void tesSceneLayer::Save(hcXML* xml, bool withUIDs) const
{
    if (xml == nullptr || !xml->HasCursor()) return;
    xml->SetString("name", m_name);
    xml->SetBoolIfTrue("locked", m_locked);
    xml->SetBoolIfTrue("closed", m_closed);
    xml->SetBoolIfTrue("significant", m_significant);
    if (withUIDs) xml->SetInt("uid", m_uid);
    for (tesObject* object : m_objects) object->Save(xml, withUIDs);
}

void tesSceneLayer::AddDependencies(hcAssetDependencySet& set) const
{
    for (tesObject* object : m_objects) object->CollectDependencies(&set);
}

// ---- Wrappers ---------------------------------------------------------------------------------------------

void tesSceneLayer::SetContainer(hcObject* container)
{
    m_container = container;
    m_containerLife = container != nullptr ? container->GetLifeToken() : hcLifeToken::Weak();
}

void tesSceneLayer::AddObject(tesObject* object)
{
    if (object == nullptr) return;
    object->SetLayer(this);
    m_objects.push_back(object);
    if (object->IsHiddenFromEditor()) ++m_hiddenFromEditor;
    ChangedLayout();
    m_uidIndex[object->GetUID()] = object;
    if (hcObject* container = GetContainer(); container != nullptr && object->GetEngineObject() != nullptr)
        container->AddChild(object->GetEngineObject());
}

void tesSceneLayer::InsertObject(tesObject* object, uint32_t position)
{
    if (object == nullptr) return;
    const size_t at = std::min<size_t>(position, m_objects.size());
    object->SetLayer(this);
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(at), object);
    if (object->IsHiddenFromEditor()) ++m_hiddenFromEditor;
    ChangedLayout();
    if (hcObject* container = GetContainer(); container != nullptr && object->GetEngineObject() != nullptr)
        container->InsertChild(object->GetEngineObject(), static_cast<uint32_t>(at));
    m_uidIndex[object->GetUID()] = object;
}

void tesSceneLayer::Unindex(tesObject* object)
{
    const auto found = m_uidIndex.find(object->GetUID());
    if (found == m_uidIndex.end() || found->second != object) return;
    m_uidIndex.erase(found);
    // Another wrapper with the same uid takes the entry over.
    for (tesObject* other : m_objects)
        if (other != object && other->GetUID() == object->GetUID()) {
            m_uidIndex[other->GetUID()] = other;
            break;
        }
}

bool tesSceneLayer::RemoveObject(tesObject* object, bool destroy)
{
    const auto found = std::find(m_objects.begin(), m_objects.end(), object);
    if (object == nullptr || found == m_objects.end()) return false;
    ++s_removals;
    m_objects.erase(found);
    if (object->IsHiddenFromEditor()) --m_hiddenFromEditor;
    ChangedLayout();
    Unindex(object);
    object->SetLayer(nullptr);
    if (hcObject* container = GetContainer(); container != nullptr && object->GetEngineObject() != nullptr)
        container->RemoveChild(object->GetEngineObject(), false);
    if (destroy) {
        // Observers may still read the wrapper: it is deleted only after they heard of it.
        tesSceneNotifier::Get()->Notify(tesSceneNotifier::ObjectRemoved, object);
        object->ReleaseEngineObject();
        // A wrapper whose own script asked for this goes once that script has returned.
        tesObject::DeleteWhenIdle(object);
    }
    return true;
}

int32_t tesSceneLayer::GetObjectIndex(const tesObject* object) const
{
    const auto found = std::find(m_objects.begin(), m_objects.end(), object);
    return found == m_objects.end() ? -1 : static_cast<int32_t>(found - m_objects.begin());
}

tesObject* tesSceneLayer::FindObject(const std::string& name) const
{
    if (m_nameIndex == nullptr) m_nameIndex = std::make_unique<NameIndex>();
    NameIndex& index = *m_nameIndex;
    const uint64_t names = hcNameChanges::Count();
    if (!index.built || index.layout != m_layout || index.names != names) {
        const bool unchanged = index.seenLayout == m_layout && index.seenNames == names;
        index.seenLayout = m_layout;
        index.seenNames = names;
        index.built = false;
        if (!unchanged) return FindObjectByWalking(name);
        index.first.clear();
        index.first.reserve(m_objects.size());
        for (tesObject* object : m_objects)
            if (const hcObject* engine = object->GetEngineObject()) index.first.try_emplace(NameHash(engine->GetName()), object);
        index.layout = m_layout;
        index.names = names;
        index.built = true;
    }
    const auto found = index.first.find(NameHash(name));
    if (found == index.first.end()) return nullptr;
    const hcObject* engine = found->second->GetEngineObject();
    if (engine != nullptr && EqualsIgnoringAsciiCase(engine->GetName(), name)) return found->second;
    return FindObjectByWalking(name);
}

tesObject* tesSceneLayer::FindObjectByWalking(const std::string& name) const
{
    for (tesObject* object : m_objects) {
        const hcObject* engine = object->GetEngineObject();
        if (engine != nullptr && EqualsIgnoringAsciiCase(engine->GetName(), name)) return object;
    }
    return nullptr;
}

tesObject* tesSceneLayer::FindObjectByUID(int32_t uid) const
{
    const auto found = m_uidIndex.find(uid);
    return found == m_uidIndex.end() ? nullptr : found->second;
}

tesObject* tesSceneLayer::ObjectAt(float x, float y) const
{
    const int32_t px = SaturatingCast<int32_t>(x), py = SaturatingCast<int32_t>(y);
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        if ((*it)->IsHiddenFromEditor()) continue;
        const hcObject* engine = (*it)->GetEngineObject();
        if (engine != nullptr && engine->ContainsPoint(px, py)) return *it;
    }
    return nullptr;
}

void tesSceneLayer::CollectObjectsInRect(const hcRectF& rect, std::vector<tesObject*>& objects) const
{
    for (tesObject* object : m_objects) {
        const hcObject* engine = object->GetEngineObject();
        if (engine != nullptr && RectOverlapsTransformedRect(rect, engine->GetSize(), engine->GetWorldMatrix()))
            objects.push_back(object);
    }
}

// ---- Order ------------------------------------------------------------------------------------------------

void tesSceneLayer::Reorder(size_t from, size_t to)
{
    tesObject* object = m_objects[from];
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(from));
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(to), object);
    ChangedLayout();
    SyncContainerOrder();
}

bool tesSceneLayer::MoveObject(tesObject* object, uint32_t index)
{
    const int32_t from = GetObjectIndex(object);
    if (object == nullptr || index >= m_objects.size() || from < 0) return false;
    // After taking it out, the index names the entry it goes before; the new count puts it last.
    Reorder(static_cast<size_t>(from), index);
    return true;
}

void tesSceneLayer::MoveObjectFirst(tesObject* object)
{
    const int32_t from = GetObjectIndex(object);
    if (object != nullptr && from >= 0) Reorder(static_cast<size_t>(from), 0);
}

void tesSceneLayer::MoveObjectLast(tesObject* object)
{
    const int32_t from = GetObjectIndex(object);
    if (object != nullptr && from >= 0) Reorder(static_cast<size_t>(from), m_objects.size() - 1);
}

void tesSceneLayer::MoveObjectEarlier(tesObject* object)
{
    const int32_t from = GetObjectIndex(object);
    if (object != nullptr && from > 0) Reorder(static_cast<size_t>(from), static_cast<size_t>(from) - 1);
}

void tesSceneLayer::MoveObjectLater(tesObject* object)
{
    const int32_t from = GetObjectIndex(object);
    if (object != nullptr && from >= 0 && static_cast<size_t>(from) + 1 < m_objects.size())
        Reorder(static_cast<size_t>(from), static_cast<size_t>(from) + 1);
}

void tesSceneLayer::SyncContainerOrder()
{
    hcObject* container = GetContainer();
    if (container == nullptr) return;
    for (tesObject* object : m_objects) {
        hcObject* engine = object->GetEngineObject();
        // Only the layer's own children are re-appended: an engine object held elsewhere stays there.
        if (engine != nullptr && container->RemoveChild(engine, false)) container->AddChild(engine);
    }
}

// ---- Engine objects ---------------------------------------------------------------------------------------

void tesSceneLayer::UpdateMarkup()
{
    // Edits under way are committed first, as the scene's write-back does: a text box being resized shows
    // filler text and an action preview a borrowed state, neither of which is the object's own. A layer taken
    // out by an undo step is written back through here alone.
    tesActionNotifier::Get()->CommitEdits();
    for (tesObject* object : m_objects) object->UpdateMarkup(false);
}

void tesSceneLayer::UnloadObjects()
{
    for (tesObject* object : m_objects) {
        // Engine objects belong to the container they sit in. One in no container (a wrapper moved to, or made
        // on, a layer that was not built yet) has no other owner: it goes with the unload.
        const hcObject* engine = object->GetEngineObject();
        if (engine != nullptr && engine->GetParent() == nullptr)
            object->ReleaseEngineObject();
        else
            object->SetEngineObject(nullptr, false);
        object->ResetScriptState();
    }
}
