/*
 * Reads and writes sprite animations as markup and keeps the texture use counts of their sequences
 * right. An animation's Load creates sequences, each sequence creates its frames from Frame
 * elements or from the cells of a Region, and every frame reads its own attributes before the
 * sequence fills in a missing time. Sequences hold a counted use of their texture in the asset
 * manager, taken by SetTexture or the copy constructor and given back on destruction.
 */
#include "engine/assets/hcAnimation.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// Pixel coordinates come from markup: absurd values saturate instead of overflowing.
int32_t Saturate(double value) { return SaturatingCast<int32_t>(value); }

// Splits the sequence time evenly: 2 seconds over 8 frames gives 0.25 each. With no frames, or a
// time that is zero or negative, every frame gets 0.1 so that none lasts zero seconds.
float SharedTime(float sequenceTime, int frameCount)
{
    if (frameCount > 0 && sequenceTime / static_cast<float>(frameCount) > 0) return sequenceTime / static_cast<float>(frameCount);
    return 0.1f;
}
} // namespace

void hcAnimationFrame::Load(hcXML* xml)
{
    // Remembered here because the calling sequence overwrites the time of such a frame once this
    // method returns.
    sharedTime = !xml->HasAttribute("time");
    time = xml->GetFloat("time", 0);
    // The attribute holds x, y, width and height, while the rectangle stores edges: "10 20 32 16"
    // becomes left 10, top 20, right 42, bottom 36. The sums are made in double so that they can
    // saturate instead of overflowing.
    if (xml->HasAttribute("rect")) {
        const Vector4 r = xml->GetFloats4("rect");
        rect.left = Saturate(r.x);
        rect.top = Saturate(r.y);
        rect.right = Saturate(static_cast<double>(r.x) + r.z);
        rect.bottom = Saturate(static_cast<double>(r.y) + r.w);
    } else if (!xml->HasAttribute("index")) {
        rect.left = xml->GetInt("x");
        rect.top = xml->GetInt("y");
        rect.right = Saturate(static_cast<double>(rect.left) + xml->GetInt("width"));
        rect.bottom = Saturate(static_cast<double>(rect.top) + xml->GetInt("height"));
    }
    flipU = xml->GetBool("flip-u");
    flipV = xml->GetBool("flip-v");
    if (xml->GetBool("flip-uv")) flipU = flipV = true;
}

void hcAnimationFrame::Save(hcXML* xml) const
{
    if (flipU && flipV) {
        xml->SetString("flip-uv", "true");
    } else {
        xml->SetBoolIfTrue("flip-u", flipU);
        xml->SetBoolIfTrue("flip-v", flipV);
    }
    // Whatever form was loaded, the rectangle is written as position and size, so frames that came
    // from a Region are saved as plain frames with no index.
    xml->SetVector4("rect", Vector4(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                    static_cast<float>(rect.GetWidth()), static_cast<float>(rect.GetHeight())));
    if (!sharedTime) xml->SetFloat("time", time);
}

hcAnimationSequence::hcAnimationSequence(const hcAnimationSequence& other)
    : m_name(other.m_name), m_textureName(other.m_textureName), m_texture(other.m_texture), m_frames(other.m_frames),
      m_loop(other.m_loop), m_reverse(other.m_reverse), m_time(other.m_time)
{
    if (m_texture != nullptr) hcAssetManager::Get()->AddRef(m_texture);
}

hcAnimationSequence::~hcAnimationSequence() { ReleaseTexture(); }

void hcAnimationSequence::ReleaseTexture()
{
    // After the manager is gone nothing counts any more, and its textures are gone with it.
    if (m_texture != nullptr && hcAssetManager::Exists()) hcAssetManager::Get()->Release(m_texture);
    m_texture = nullptr;
}

void hcAnimationSequence::SetTexture(const std::string& name)
{
    m_textureName = name;
    // Release only lowers the count and deletes nothing, so setting the same name again gets the
    // cached object back. An unknown name leaves the texture null, which AddRef ignores, while the
    // name itself is kept.
    ReleaseTexture();
    m_texture = hcAssetManager::Get()->GetTextureByName(name);
    hcAssetManager::Get()->AddRef(m_texture);
}

hcAnimationFrame* hcAnimationSequence::AddFrame()
{
    // The returned pointer leads into the vector and is valid only until the next frame is added.
    m_frames.emplace_back();
    return &m_frames.back();
}

hcAnimationFrame* hcAnimationSequence::AddFrame(const hcRect& rect, float time, bool flipU, bool flipV)
{
    m_frames.emplace_back(rect, time, flipU, flipV);
    return &m_frames.back();
}

void hcAnimationSequence::Load(hcXML* xml)
{
    m_name = xml->GetString("name");
    // Must be read before the frames, since those without a time of their own take a share of it.
    m_time = xml->GetFloat("time", 0);
    if (xml->GetString("loop") == "reverse") {
        m_loop = true;
        m_reverse = true;
    } else {
        m_loop = xml->GetBool("loop", true);
        m_reverse = false;
    }
    const std::string texture = xml->GetString("texture");
    if (texture.empty()) m_textureName.clear();
    else SetTexture(texture);

    const int frameCount = xml->CountChildren("Frame");
    if (!xml->EnterFirstChild()) return;
    do {
        const std::string tag = xml->GetTag();
        if (tag == "Frame") {
            hcAnimationFrame* frame = AddFrame();
            frame->Load(xml);
            if (frame->sharedTime) frame->time = SharedTime(m_time, frameCount);
        } else if (tag == "Region") {
            LoadRegion(xml);
        }
    } while (xml->NextElement());
    xml->Leave();
}

void hcAnimationSequence::LoadRegion(hcXML* xml)
{
    const Vector4 area = xml->GetFloats4("rect");
    const Vector2 cell = xml->GetVector2("frame-size");
    // Written as a negated comparison so that a cell size that is not a number is refused as well.
    if (area.z == 0 || area.w == 0 || !(cell.x > 0) || !(cell.y > 0)) return;
    const int64_t cellWidth = Saturate(cell.x);
    const int64_t cellHeight = Saturate(cell.y);
    // A cell narrower than a pixel, or a region narrower than one cell, has no columns to number cells by.
    if (cellWidth <= 0 || cellHeight <= 0) return;
    // Only whole cells count: a region 70 wide with cells of 16 has 4 columns. A negative width
    // gives zero or fewer and is refused below.
    const int64_t columns = Saturate(area.z) / cellWidth;
    if (columns <= 0) return;
    const int64_t left = Saturate(area.x);
    const int64_t top = Saturate(area.y);

    // The sequence time is shared among the frames of this region alone: with a time of 2 and 4
    // frames here, each gets 0.5, whatever other regions hold.
    const int frameCount = xml->CountChildren("Frame");
    if (!xml->EnterChild("Frame")) return;
    do {
        const int index = xml->GetInt("index", 0);
        // In a do-while loop, continue jumps to the condition, so the cursor still moves on to the
        // next frame.
        if (index < 0) continue;
        // Cells are numbered row by row from zero. With 4 columns of 16 by 16 cells and the region
        // at 0,0, index 6 is column 2 of row 1, so x is 32 and y is 16. The 64-bit arithmetic
        // keeps a huge index from overflowing before the result saturates.
        const int64_t x = left + (index % columns) * cellWidth;
        const int64_t y = top + (index / columns) * cellHeight;
        const hcRect rect{Saturate(double(x)), Saturate(double(y)), Saturate(double(x + cellWidth)),
                          Saturate(double(y + cellHeight))};
        hcAnimationFrame* frame = AddFrame(rect, 0, false, false);
        // Read after the cell is in place, so that a rect attribute on the frame replaces the
        // cell.
        frame->Load(xml);
        if (frame->sharedTime) frame->time = SharedTime(m_time, frameCount);
    } while (xml->NextSibling("Frame"));
    xml->Leave();
}

void hcAnimationSequence::Save(hcXML* xml) const
{
    xml->SetString("name", m_name);
    // Reverse is a third value of the loop attribute, and Load turns it back into both flags.
    xml->SetString("loop", m_reverse ? std::string("reverse") : BoolToString(m_loop));
    xml->SetFloat("time", m_time);
    if (!m_textureName.empty()) xml->SetString("texture", m_textureName);
    for (const hcAnimationFrame& frame : m_frames) {
        xml->AddChild("Frame");
        frame.Save(xml);
        xml->Leave();
    }
}

hcAnimation::~hcAnimation() = default;

bool hcAnimation::Load(hcXML* xml)
{
    if (xml == nullptr) return false;
    // Cleared so that AddSequence makes the first sequence read here the default. A later one
    // marked "default" replaces it, and the last one marked wins.
    m_defaultSequence = nullptr;
    if (xml->CountChildren("Frame") > 0 || xml->CountChildren("Region") > 0) {
        hcAnimationSequence* own = AddSequence("Default", 0, true);
        m_defaultSequence = own;
        // The animation element itself is read as a sequence, so its own loop, time and texture
        // attributes apply to these frames.
        own->Load(xml);
    }
    if (xml->EnterChild("Sequence")) {
        do {
            hcAnimationSequence* sequence = AddSequence("", 0, true);
            sequence->Load(xml);
            if (xml->GetBool("default")) m_defaultSequence = sequence;
        } while (xml->NextSibling("Sequence"));
        xml->Leave();
    }
    return true;
}

void hcAnimation::Save(hcXML* xml)
{
    if (xml == nullptr) return;
    // A single sequence is written straight into the animation element; any other number goes out
    // as Sequence children. This test also guarantees that front() below has something to return.
    if (m_sequences.size() != 1) {
        for (const auto& sequence : m_sequences) {
            xml->AddChild("Sequence");
            sequence->Save(xml);
            xml->Leave();
        }
        return;
    }
    const hcAnimationSequence& only = *m_sequences.front();
    if (!only.IsLooping()) xml->SetBool("loop", false);
    if (only.GetTime() != 0) xml->SetFloat("time", only.GetTime());
    for (const hcAnimationFrame& frame : only.GetFrames()) {
        xml->AddChild("Frame");
        frame.Save(xml);
        xml->Leave();
    }
}

hcAnimationSequence* hcAnimation::AddSequence(const std::string& name, float time, bool loop)
{
    // Each sequence is allocated on its own, so pointers to it, the default included, survive
    // growth of the vector.
    m_sequences.push_back(std::make_unique<hcAnimationSequence>(name, time, loop));
    hcAnimationSequence* sequence = m_sequences.back().get();
    if (m_defaultSequence == nullptr) m_defaultSequence = sequence;
    return sequence;
}

void hcAnimation::ClearSequences()
{
    m_sequences.clear();
    m_defaultSequence = nullptr;
}

hcAnimationSequence* hcAnimation::FindSequence(const std::string& name) const
{
    for (const auto& sequence : m_sequences)
        if (sequence->GetName() == name) return sequence.get();
    return nullptr;
}

hcAnimation* hcAnimation::Clone() const
{
    auto* copy = new hcAnimation();
    for (const auto& sequence : m_sequences) copy->m_sequences.push_back(std::make_unique<hcAnimationSequence>(*sequence));
    copy->m_defaultSequence = copy->m_sequences.empty() ? nullptr : copy->m_sequences.front().get();
    return copy;
}

bool hcAnimation::GetFirstFrameRect(hcRect& rect) const
{
    if (m_defaultSequence == nullptr || m_defaultSequence->GetFrames().empty()) return false;
    rect = m_defaultSequence->GetFrames().front().rect;
    return true;
}
