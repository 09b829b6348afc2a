#pragma once
// Page flip: a top corner of the old page is folded down along a 45-degree line that sweeps across the page;
// the folded flap lies beside the fold and the new page shows beyond it.
#include "story/transitions/tesMeshTransition.h"

class tesPTFlipPageBase : public tesMeshTransition
{
public:
    tesPTFlipPageBase() : tesMeshTransition(kBothImagesAtStart | kSceneBeneath) {}
    void OnStart() override;

protected:
    // Writes the 9 vertices; fromRight: the fold starts at the top-right corner (the left flip).
    void WriteFlip(bool fromRight);
};

class tesPTFlipPageLeft : public tesPTFlipPageBase
{
public:
    static constexpr const char* kTypeName = TransitionText("flip").id;
    static constexpr const char* kDisplayName = TransitionText("flip").name;
    void BuildMesh() override { WriteFlip(true); }
};

class tesPTFlipPageRight : public tesPTFlipPageBase
{
public:
    static constexpr const char* kTypeName = TransitionText("flip-right").id;
    static constexpr const char* kDisplayName = TransitionText("flip-right").name;
    void BuildMesh() override { WriteFlip(false); }
};
