#pragma once
// The sprite animation resource: named sequences of frames, each a rectangle in pixels of a texture with a
// duration and optional mirroring. It does not play itself; an image steps through one sequence.
#include "engine/assets/hcResource.h"
#include "engine/core/Conversions.h"

#include <memory>
#include <string>
#include <vector>

class hcTexture;

class hcAnimationFrame
{
public:
    hcAnimationFrame() = default;
    hcAnimationFrame(const hcRect& rect, float time, bool flipU, bool flipV)
        : rect(rect), time(time), flipU(flipU), flipV(flipV)
    {
    }

    void Load(hcXML* xml);
    void Save(hcXML* xml) const;

    hcRect rect;
    float time = 0;
    bool flipU = false;
    bool flipV = false;
    // No "time" attribute: the time was derived from the sequence and is not written back.
    bool sharedTime = true;
};

class hcAnimationSequence
{
public:
    hcAnimationSequence(const std::string& name, float time, bool loop) : m_name(name), m_loop(loop), m_time(time) {}
    // A copy counts its own use of the texture.
    hcAnimationSequence(const hcAnimationSequence& other);
    hcAnimationSequence& operator=(const hcAnimationSequence&) = delete;
    ~hcAnimationSequence();

    void Load(hcXML* xml);
    void Save(hcXML* xml) const;

    hcAnimationFrame* AddFrame();
    hcAnimationFrame* AddFrame(const hcRect& rect, float time, bool flipU, bool flipV);

    const std::string& GetName() const { return m_name; }
    const std::string& GetTextureName() const { return m_textureName; }
    hcTexture* GetTexture() const { return m_texture; }
    // Takes the named texture asset and counts a use of it, releasing the one held before.
    void SetTexture(const std::string& name);
    const std::vector<hcAnimationFrame>& GetFrames() const { return m_frames; }
    std::vector<hcAnimationFrame>& GetFrames() { return m_frames; }
    bool IsLooping() const { return m_loop; }
    bool IsReverse() const { return m_reverse; }
    float GetTime() const { return m_time; }

private:
    void LoadRegion(hcXML* xml);
    void ReleaseTexture();

    std::string m_name;
    std::string m_textureName;
    hcTexture* m_texture = nullptr;
    std::vector<hcAnimationFrame> m_frames;
    bool m_loop = true;
    bool m_reverse = false;
    float m_time = 0;
};

class hcAnimation : public hcResource
{
public:
    hcAnimation() = default;
    ~hcAnimation() override;

    std::string GetTypeName() const override { return "Animation"; }
    bool Load(hcXML* xml) override;
    void Save(hcXML* xml) override;

    // Appends a sequence (no texture, not reversed, no frames); the first one becomes the default.
    hcAnimationSequence* AddSequence(const std::string& name, float time, bool loop);
    void ClearSequences();
    // The first sequence of exactly that name, or null.
    hcAnimationSequence* FindSequence(const std::string& name) const;
    // A new, unnamed animation with a copy of every sequence; its first sequence is its default.
    hcAnimation* Clone() const;
    // The first frame's rectangle of the default sequence; false without one.
    bool GetFirstFrameRect(hcRect& rect) const;

    const std::vector<std::unique_ptr<hcAnimationSequence>>& GetSequences() const { return m_sequences; }
    hcAnimationSequence* GetDefaultSequence() const { return m_defaultSequence; }

private:
    std::vector<std::unique_ptr<hcAnimationSequence>> m_sequences;
    hcAnimationSequence* m_defaultSequence = nullptr;
};
