/*
 * Eight transitions share one base and differ only in the compass direction they hand to it. Each
 * BuildMesh override calls WriteBand with its own GradientDirection, so the wipe itself is worked
 * out in a single place. The type name and display name are compile-time constants taken from the
 * catalogue row with the matching id, and the transition registry reads them when it registers the
 * class.
 */
#pragma once
// Gradient crossfade: a band with a soft edge wipes the old page away in the named direction, uncovering the
// new page (the live scene) behind it.
#include "story/transitions/GradientBand.h"
#include "story/transitions/tesMeshTransition.h"

// Not registered itself: it has no kTypeName or kDisplayName, which the registry's Add needs from
// every class it is given.
class tesPTGradientCrossBase : public tesMeshTransition
{
public:
    // kBothImagesAtStart makes SwitchesAtMidpoint false, as the band needs the old page for the
    // whole run. kSceneBeneath is needed because the cleared part of the mesh shows whatever was
    // drawn before it.
    tesPTGradientCrossBase() : tesMeshTransition(kBothImagesAtStart | kSceneBeneath) {}
    void OnStart() override;

protected:
    // The old page, opaque on the side the band has yet to reach, clear on the side it has passed.
    void WriteBand(GradientDirection direction);
};

class tesPTGradientCrossS : public tesPTGradientCrossBase
{
public:
    // The id must equal the text of its catalogue row, and the registry's class list must follow
    // the row order, or its static_assert stops the build. The order of the classes in this header
    // is free.
    static constexpr const char* kTypeName = TransitionText("gradcross-s").id;
    static constexpr const char* kDisplayName = TransitionText("gradcross-s").name;
    void BuildMesh() override { WriteBand(GradientDirection::S); }
};

class tesPTGradientCrossN : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcross-n").id;
    static constexpr const char* kDisplayName = TransitionText("gradcross-n").name;
    void BuildMesh() override { WriteBand(GradientDirection::N); }
};

class tesPTGradientCrossE : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcross-e").id;
    static constexpr const char* kDisplayName = TransitionText("gradcross-e").name;
    void BuildMesh() override { WriteBand(GradientDirection::E); }
};

class tesPTGradientCrossW : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcross-w").id;
    static constexpr const char* kDisplayName = TransitionText("gradcross-w").name;
    void BuildMesh() override { WriteBand(GradientDirection::W); }
};

class tesPTGradientCrossSE : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcross-se").id;
    static constexpr const char* kDisplayName = TransitionText("gradcross-se").name;
    void BuildMesh() override { WriteBand(GradientDirection::SE); }
};

class tesPTGradientCrossNE : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcross-ne").id;
    static constexpr const char* kDisplayName = TransitionText("gradcross-ne").name;
    void BuildMesh() override { WriteBand(GradientDirection::NE); }
};

class tesPTGradientCrossSW : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcross-sw").id;
    static constexpr const char* kDisplayName = TransitionText("gradcross-sw").name;
    void BuildMesh() override { WriteBand(GradientDirection::SW); }
};

class tesPTGradientCrossNW : public tesPTGradientCrossBase
{
public:
    static constexpr const char* kTypeName = TransitionText("gradcross-nw").id;
    static constexpr const char* kDisplayName = TransitionText("gradcross-nw").name;
    void BuildMesh() override { WriteBand(GradientDirection::NW); }
};
