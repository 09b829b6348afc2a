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
    void WriteBand(GradientDirection direction);

private:
    void DeleteFirstImage();

    hcColor m_opaque;
    hcColor m_clear;
    hcImage* m_first = nullptr;
};

class tesPTGradientColorS : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = "gradcolor-s";
    static constexpr const char* kDisplayName = "Gradient color fade (south)";
    void BuildMesh() override { WriteBand(GradientDirection::S); }
};

class tesPTGradientColorN : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = "gradcolor-n";
    static constexpr const char* kDisplayName = "Gradient color fade (north)";
    void BuildMesh() override { WriteBand(GradientDirection::N); }
};

class tesPTGradientColorE : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = "gradcolor-e";
    static constexpr const char* kDisplayName = "Gradient color fade (east)";
    void BuildMesh() override { WriteBand(GradientDirection::E); }
};

class tesPTGradientColorW : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = "gradcolor-w";
    static constexpr const char* kDisplayName = "Gradient color fade (west)";
    void BuildMesh() override { WriteBand(GradientDirection::W); }
};

class tesPTGradientColorSE : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = "gradcolor-se";
    static constexpr const char* kDisplayName = "Gradient color fade (southeast)";
    void BuildMesh() override { WriteBand(GradientDirection::SE); }
};

class tesPTGradientColorNE : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = "gradcolor-ne";
    static constexpr const char* kDisplayName = "Gradient color fade (northeast)";
    void BuildMesh() override { WriteBand(GradientDirection::NE); }
};

class tesPTGradientColorSW : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = "gradcolor-sw";
    static constexpr const char* kDisplayName = "Gradient color fade (southwest)";
    void BuildMesh() override { WriteBand(GradientDirection::SW); }
};

class tesPTGradientColorNW : public tesPTGradientColorBase
{
public:
    static constexpr const char* kTypeName = "gradcolor-nw";
    static constexpr const char* kDisplayName = "Gradient color fade (northwest)";
    void BuildMesh() override { WriteBand(GradientDirection::NW); }
};
