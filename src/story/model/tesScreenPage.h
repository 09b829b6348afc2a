#pragma once
// A page outside the chapters (a menu, an options or save screen) that opens above the story during play,
// with its own show and hide transition.
#include "story/model/tesPage.h"

class hcObject;

class tesScreenPage : public tesPage
{
public:
    static const char* const kTransitionNames[12];

    // The editor's and the file reader's screens: their action list holds at its end.
    tesScreenPage();
    // Screens that a prefab brings; their action list is a plain one.
    explicit tesScreenPage(const std::string& name);
    void FillPropertySet(hcPropertySet* set) override;
    ~tesScreenPage() override = default;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) const override;
    int GetKind() const override { return 1; }

    bool IsExclusive() const { return m_exclusive; }
    void SetExclusive(bool exclusive) { m_exclusive = exclusive; }
    int32_t GetTransition() const { return m_screenTransition; }
    void SetTransition(int32_t transition) { m_screenTransition = transition; }
    float GetTransitionTime() const { return m_transitionTime; }
    void SetTransitionTime(float seconds) { m_transitionTime = seconds; }
    // Show and hide effects play only for a known effect (1 to 11) with a time that is a positive number.
    bool HasTransition() const;

    // Builds the screen's objects into its container (with the show effect's first frame applied at once),
    // takes up the background, runs OnEnter and the objects' create events.
    void Show(hcObject* container);
    // Runs the objects' destroy events and OnExit and lets the objects go; the engine objects stay in the
    // container, so a hide effect still shows them.
    void Hide();
    // Attach the effect's modifiers to the container (replacing running ones of the same kind); the hide
    // effect ends by removing the container. Nothing without a container or an effect.
    void PlayShowEffect(hcObject* container);
    void PlayHideEffect(hcObject* container);

private:
    int32_t m_screenTransition = 0;
    float m_transitionTime = 0.5f;
    bool m_exclusive = false;
};
