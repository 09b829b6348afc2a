#pragma once
// Base of every page transition: the change from one story page to the next, drawn over a set time from
// two off-screen pictures (the page being left and the page being entered) over the live scene, which the
// transition renderer draws first. It keeps the timing (duration, elapsed time, the three phases, finished)
// and wraps the two pictures' surfaces in textures without owning them.
#include "engine/core/CatalogueTexts.h"
#include "engine/core/hcColor.h"

#include <cstdint>

class hcTexture;
class tesRenderTarget;
namespace gfx {
class Device;
}

class tesPageTransition
{
public:
    // Flag bits a concrete kind passes to the constructor.
    static constexpr int32_t kBothImagesAtStart = 1; // no midpoint switch: the target arrives at the start
    static constexpr int32_t kSceneBeneath = 2;      // the live scene is drawn before the transition

    explicit tesPageTransition(int32_t flags);
    tesPageTransition(const tesPageTransition&) = delete;
    tesPageTransition& operator=(const tesPageTransition&) = delete;
    virtual ~tesPageTransition();

    virtual void Update(float seconds);
    virtual void Render() = 0;
    // The canvas or the targets changed size.
    virtual void OnResize() {}
    virtual void SetSourceImage(tesRenderTarget* target);
    virtual void SetTargetImage(tesRenderTarget* target);
    virtual void OnStart() {}

    bool SwitchesAtMidpoint() const { return (m_flags & kBothImagesAtStart) == 0; }
    void SetTarget(tesRenderTarget* target);
    void SetSource(tesRenderTarget* target);
    void SetDuration(float seconds) { m_duration = seconds; }
    void SetColor(float red, float green, float blue, float alpha);
    void SetColor(const hcColor& color) { SetColor(color.r, color.g, color.b, color.a); }
    void Restart();
    bool IsAtMidpoint() const { return m_phase == 1; }
    bool IsFinished() const { return m_finished; }
    bool DrawsSceneBeneath() const { return (m_flags & kSceneBeneath) != 0; }

    float GetDuration() const { return m_duration; }
    float GetElapsed() const { return m_elapsed; }
    int32_t GetPhase() const { return m_phase; }
    int32_t GetFlags() const { return m_flags; }
    const hcColor& GetColor() const { return m_color; }
    tesRenderTarget* GetSource() const { return m_source; }
    tesRenderTarget* GetTarget() const { return m_target; }
    hcTexture* GetSourceTexture() const { return m_sourceTexture; }
    hcTexture* GetTargetTexture() const { return m_targetTexture; }

    // Elapsed / duration within 0..1. A duration of 0 or less, or one that is not finite, counts as over.
    float GetProgress() const;
    // Before the midpoint (elapsed < duration / 2); never for a duration that counts as over.
    bool IsFirstHalf() const;

protected:
    // Empties texture stage 1: the transitions carry no mask coordinates, so a mask texture left there by
    // an earlier drawing must not apply to them.
    static void UnbindMaskStage();
    // True once after the engine's device was made anew (a reset that failed and re-created it): scene
    // images the transition draws still point at the old one and must be brought onto the new one.
    bool TakeDeviceChange();
    void DropSourceTexture();
    void DropTargetTexture();

private:
    // The duration the timing runs on: a duration that is not a positive finite number ends at once.
    float EffectiveDuration() const;

    tesRenderTarget* m_source = nullptr;
    tesRenderTarget* m_target = nullptr;
    float m_duration = 1.0f;
    float m_elapsed = 0.0f;
    bool m_finished = false;
    int32_t m_phase = 0;
    int32_t m_flags;
    hcTexture* m_sourceTexture = nullptr;
    hcTexture* m_targetTexture = nullptr;
    hcColor m_color{0, 0, 0, 1};
    gfx::Device* m_device; // the engine's device when last looked at
};
