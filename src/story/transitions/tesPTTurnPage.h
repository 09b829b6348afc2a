#pragma once
// Page turn: one half of the old page turns over the centre line like the leaf of a book. The half that
// stays darkens toward the centre; once the leaf has passed the centre it shows the new page's half.
#include "story/transitions/tesMeshTransition.h"

class tesPTTurnPageBase : public tesMeshTransition
{
public:
    tesPTTurnPageBase() : tesMeshTransition(kBothImagesAtStart | kSceneBeneath) {}
    void OnStart() override;
    void Render() override;

protected:
    // Writes the 8 vertices; leftward: the leaf turns from the right half over to the left (a right turn).
    void WriteTurn(bool leftward);
};

class tesPTTurnPageRight : public tesPTTurnPageBase
{
public:
    static constexpr const char* kTypeName = TransitionText("turn-right").id;
    static constexpr const char* kDisplayName = TransitionText("turn-right").name;
    void BuildMesh() override { WriteTurn(true); }
};

class tesPTTurnPageLeft : public tesPTTurnPageBase
{
public:
    static constexpr const char* kTypeName = TransitionText("turn-left").id;
    static constexpr const char* kDisplayName = TransitionText("turn-left").name;
    void BuildMesh() override { WriteTurn(false); }
};
