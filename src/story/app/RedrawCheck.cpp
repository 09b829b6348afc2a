/*
 * Folds the current page's background and the whole scene tree into one 64-bit hash and compares
 * it with the hash kept from the last drawn frame. NeedsDrawing only reads that state; Drawn
 * clears the forced flag and stores the new hash, so a caller that draws without calling it keeps
 * being told to draw.
 */
#include "story/app/RedrawCheck.h"

#include "engine/scene/hcButton.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"
#include "engine/scene/hcGroupSet.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcObject.h"
#include "engine/text/hcTextBase.h"
#include "engine/video/VideoChannelSet.h"
#include "story/app/tesApplication.h"
#include "story/model/tesPage.h"

#include <cstring>
#include <string>

namespace {

// FNV-1a over the bytes of each value mixed in.
class Digest
{
public:
    // Hashes the raw bytes, so T must be trivially copyable and free of padding, whose bytes may
    // differ between equal values. A pointer counts by its address, not by what it points to.
    template <typename T>
    void Mix(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        MixBytes(bytes, sizeof(T));
    }
    void Mix(const std::string& text)
    {
        // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
        // hashes other bytes than "a" then "bc".
        Mix(text.size());
        MixBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    uint64_t Value() const { return m_value; }

private:
    void MixBytes(const unsigned char* bytes, size_t size)
    {
        for (size_t i = 0; i < size; ++i) m_value = (m_value ^ bytes[i]) * 0x100000001B3ull;
    }
    uint64_t m_value = 0xCBF29CE484222325ull;
};

void MixObject(Digest& digest, hcObject* object)
{
    if (object == nullptr) return;
    // With the address mixed in, replacing an object by another in the same state still changes
    // the hash.
    digest.Mix(object);
    digest.Mix(object->IsVisible());
    digest.Mix(object->GetPosition());
    digest.Mix(object->GetPivot());
    digest.Mix(object->GetSize());
    digest.Mix(object->GetScale());
    digest.Mix(object->GetRotation());
    digest.Mix(object->GetColor().ToARGB());
    digest.Mix(object->GetBlendMode());
    digest.Mix(object->GetTexture());
    digest.Mix(object->GetGeometry().GetTextureOffset());
    digest.Mix(object->GetGeometry().GetMaskOffset());
    digest.Mix(object->GetModifiers().size());
    if (auto* text = dynamic_cast<hcTextBase*>(object)) {
        digest.Mix(text->GetDisplayedText());
        digest.Mix(text->GetRevealProgress());
    }
    if (auto* image = dynamic_cast<hcImage*>(object)) digest.Mix(image->GetTextureRect());
    if (auto* button = dynamic_cast<hcButton*>(object)) digest.Mix(button->GetState());
    if (auto* group = dynamic_cast<hcGroupSet*>(object)) MixObject(digest, group->GetContent());
    if (auto* container = dynamic_cast<hcContainerImage*>(object)) MixObject(digest, container->GetContent());
    const std::vector<hcObject*>& children = object->GetChildren();
    // The count marks where a list of children ends. Without it, A holding B and C would mix like
    // A holding B which holds C.
    digest.Mix(children.size());
    for (hcObject* child : children) MixObject(digest, child);
}

} // namespace

uint64_t RedrawCheck::Fingerprint(tesApplication& app)
{
    Digest digest;
    if (tesPage* page = app.GetStoryManager().GetCurrentPage()) {
        digest.Mix(page);
        digest.Mix(page->GetBackground()->GetTexture());
        digest.Mix(page->GetBackground()->GetColor().ToARGB());
    }
    MixObject(digest, app.GetSceneRoot());
    return digest.Value();
}

bool RedrawCheck::NeedsDrawing(tesApplication& app)
{
    if (m_forced) return true;
    tesTransitionRenderer& transitions = app.GetTransitionRenderer();
    // These cases ask for a frame by themselves, which also spares the walk over the scene.
    if (transitions.IsRunning() || transitions.GetPendingCount() > 0 || VideoChannelSet::Get()->IsAnyPlaying()) return true;
    return Fingerprint(app) != m_drawn;
}

void RedrawCheck::Drawn(tesApplication& app)
{
    m_forced = false;
    m_drawn = Fingerprint(app);
}
