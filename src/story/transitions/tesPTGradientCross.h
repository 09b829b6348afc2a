#pragma once
// Gradient crossfade: a band with a soft edge wipes the old page away in the named direction, uncovering the
// new page (the live scene) behind it.
#include "story/transitions/GradientBand.h"
#include "story/transitions/tesMeshTransition.h"

class tesPTGradientCrossBase : public tesMeshTransition
{
public:
    tesPTGradientCrossBase() : tesMeshTransition(kBothImagesAtStart | kSceneBeneath) {}
    void OnStart() override;

protected:
    // The old page, opaque on the side the band has yet to reach, clear on the side it has passed.
    void WriteBand(GradientDirection direction);
};

class tesPTGradientCrossS : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = "gradcross-s";
    static constexpr const char* kDisplayName = "Gradient crossfade (south)";
    void BuildMesh() override { WriteBand(GradientDirection::S); }
};

class tesPTGradientCrossN : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = "gradcross-n";
    static constexpr const char* kDisplayName = "Gradient crossfade (north)";
    void BuildMesh() override { WriteBand(GradientDirection::N); }
};

class tesPTGradientCrossE : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = "gradcross-e";
    static constexpr const char* kDisplayName = "Gradient crossfade (east)";
    void BuildMesh() override { WriteBand(GradientDirection::E); }
};

class tesPTGradientCrossW : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = "gradcross-w";
    static constexpr const char* kDisplayName = "Gradient crossfade (west)";
    void BuildMesh() override { WriteBand(GradientDirection::W); }
};

class tesPTGradientCrossSE : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = "gradcross-se";
    static constexpr const char* kDisplayName = "Gradient crossfade (southeast)";
    void BuildMesh() override { WriteBand(GradientDirection::SE); }
};

class tesPTGradientCrossNE : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = "gradcross-ne";
    static constexpr const char* kDisplayName = "Gradient crossfade (northeast)";
    void BuildMesh() override { WriteBand(GradientDirection::NE); }
};

class tesPTGradientCrossSW : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = "gradcross-sw";
    static constexpr const char* kDisplayName = "Gradient crossfade (southwest)";
    void BuildMesh() override { WriteBand(GradientDirection::SW); }
};

class tesPTGradientCrossNW : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = "gradcross-nw";
    static constexpr const char* kDisplayName = "Gradient crossfade (northwest)";
    void BuildMesh() override { WriteBand(GradientDirection::NW); }
};
