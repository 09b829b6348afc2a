/*
 * Turns one progress value into two sweeps of a six-vertex colour strip, with each derived class
 * supplying only the direction. OnStart makes the buffer and the two colours and then builds the
 * mesh; later rebuilds reach WriteBand through the derived BuildMesh. Render draws the old page's
 * picture beneath the strip during the first half only, and the strip itself, untextured, in both
 * halves.
 */
#pragma once
// Gradient colour fade: a band with a soft edge sweeps the transition colour over the old page in the named
// direction until it covers the picture at the midpoint, then sweeps it off the new page the same way.
#include "engine/core/hcColor.h"
#include "story/transitions/GradientBand.h"
#include "story/transitions/tesMeshTransition.h"

class hcImage;

class tesPTGradientColorBase : public tesMeshTransition
{
public:
    tesPTGradientColorBase() : tesMeshTransition(kSceneBeneath) {}
    ~tesPTGradientColorBase() override;
    void OnStart() override;
    void Render() override;
    void SetSourceImage(tesRenderTarget* target) override;

    hcImage* GetFirstImage() const { return m_first; }

protected:
    // Progress 0.25 gives band position 0.5 while sweeping in; 0.75 gives 0.5 again while sweeping
    // out, with the other side opaque.
    void WriteBand(GradientDirection direction);

private:
    void DeleteFirstImage();

    hcColor m_opaque;
    // The same colour with alpha 0, so the soft edge changes in opacity without shifting in hue.
    hcColor m_clear;
    // Owned here; it shows the source texture's wrapper, so it has to be deleted before that
    // wrapper is replaced.
    hcImage* m_first = nullptr;
};

class tesPTGradientColorS : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcolor-s").id;
    static constexpr const char* kDisplayName = TransitionText("gradcolor-s").name;
    void BuildMesh() override { WriteBand(GradientDirection::S); }
};

// Runs the S lines with mirrored progress, so the band enters at the bottom edge.
class tesPTGradientColorN : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcolor-n").id;
    static constexpr const char* kDisplayName = TransitionText("gradcolor-n").name;
    void BuildMesh() override { WriteBand(GradientDirection::N); }
};

class tesPTGradientColorE : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcolor-e").id;
    static constexpr const char* kDisplayName = TransitionText("gradcolor-e").name;
    void BuildMesh() override { WriteBand(GradientDirection::E); }
};

class tesPTGradientColorW : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcolor-w").id;
    static constexpr const char* kDisplayName = TransitionText("gradcolor-w").name;
    void BuildMesh() override { WriteBand(GradientDirection::W); }
};

// The band enters at the top-left corner and leaves at the bottom-right.
class tesPTGradientColorSE : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcolor-se").id;
    static constexpr const char* kDisplayName = TransitionText("gradcolor-se").name;
    void BuildMesh() override { WriteBand(GradientDirection::SE); }
};

// The band enters at the bottom-left corner and leaves at the top-right.
class tesPTGradientColorNE : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcolor-ne").id;
    static constexpr const char* kDisplayName = TransitionText("gradcolor-ne").name;
    void BuildMesh() override { WriteBand(GradientDirection::NE); }
};

// Runs the NE lines backwards, from the top-right corner to the bottom-left.
class tesPTGradientColorSW : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcolor-sw").id;
    static constexpr const char* kDisplayName = TransitionText("gradcolor-sw").name;
    void BuildMesh() override { WriteBand(GradientDirection::SW); }
};

// Runs the SE lines backwards, from the bottom-right corner to the top-left.
class tesPTGradientColorNW : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcolor-nw").id;
    static constexpr const char* kDisplayName = TransitionText("gradcolor-nw").name;
    void BuildMesh() override { WriteBand(GradientDirection::NW); }
};
