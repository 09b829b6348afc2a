#pragma once
// Shows one paragraph: the phrase in every dialogue text of the current scene, the speaker's display name
// in every speaker-name text, both in the speaker's colour, and plays the line's vocal. It then waits for the
// reader: the first request to continue shows a still-revealing text at once, the next hides the boxes.
// Every paragraph goes into the story log. The scene objects are looked up again at every step, since a
// script or a page change may delete them meanwhile.
#include "story/actions/tesAction.h"

#include <string>
#include <utility>
#include <vector>

class hcObject;
class hcStateObject;

class tesActDialogue : public tesAction
{
public:
    // A text object and the text it had before the preview.
    using Targets = std::vector<std::pair<hcObject*, std::string>>;

    tesActDialogue() : tesAction(2) { SetAllowedOnScreens(0); }

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    // Waits for the reader once no dialogue text reveals any more.
    void Update(float seconds) override;
    void OnContinue() override;
    // Shows the paragraph anew, as after a restored saved game.
    void Skip() override { Execute(); }
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    std::string GetTypeName() const override { return "say"; }
    std::string GetDescription() const override { return "Display a new paragraph"; }
    std::string GetDisplayName() const override { return "Dialogue / Paragraph"; }
    std::string GetSummary() const override;
    void CollectDependencies(hcAssetDependencySet& set) override;

    void SetSpeaker(const std::string& speaker, bool refresh);
    void SetPhrase(const std::string& phrase, bool refresh);
    const std::string& GetSpeaker() const { return m_speaker; }
    const std::string& GetPhrase() const { return m_phrase; }
    // "append": the line goes after the text already shown; "newline": it starts a line of its own there.
    bool IsAppend() const { return m_append; }
    bool IsNewline() const { return m_newline; }
    void SetLineOptions(bool append, bool newline)
    {
        m_append = append;
        m_newline = newline;
    }
    // While set, a dialogue's "Phrase" row asks for the keyboard focus when the inspector shows it; the
    // editor sets it around selecting a line it has just added, so the author can type straight away.
    static void SetFocusPhraseRequest(bool request) { s_focusPhrase = request; }
    static bool IsFocusPhraseRequested() { return s_focusPhrase; }
    // The text objects of the current scene; texts remembered for objects still there are kept, so that a
    // search during a preview never loses what the boxes held before it.
    void FindTextTargets();
    // The speaker's actor on stage when it has states, and the scene's portrait that names the speaker
    // (the last one wins). Nothing for no speaker, a speaker outside the cast or no current scene.
    void FindActorTargets() { FindActorTargetsFor(m_speaker); }
    // The speakers of the current page's other dialogue lines that differ from this one's.
    void CollectSpeakers(std::vector<std::string>& names) const;
    // The cast member's display name, or the id itself.
    static std::string GetSpeakerName(const std::string& id);
    // Shows or hides every agent of the role in the current scene.
    static void SetRoleVisible(int role, bool visible);
    bool IsRevealing() const;
    void ApplyText(hcObject* object, const std::string& text, bool immediate, bool append);

    const Targets& GetPhraseTargets() const { return m_phraseTargets; }
    const Targets& GetNameTargets() const { return m_nameTargets; }
    hcObject* GetPortraitObject() const { return m_portraitObject; }
    hcStateObject* GetActorStates() const { return m_actorStates; }

    std::string m_phrase;
    std::string m_speaker;
    std::string m_portraitState;
    bool m_portraitAuto = true;
    std::string m_actorState;
    std::string m_vocal;
    float m_volume = 1.0f;
    float m_balance = 0.0f;
    bool m_append = false;
    bool m_newline = true;

private:
    static void OnPhraseEdited(hcProperty* property, void* action);
    // "Append" changes which earlier lines the scene shows: the rows are rebuilt and the chain announced.
    static void OnAppendEdited(hcProperty* property, void* action);
    static void OnSpeakerEdited(hcProperty* property, void* action);
    static void OnActorStateEdited(hcProperty* property, void* action);
    static void OnPortraitEdited(hcProperty* property, void* action);
    // Re-reads the actor targets, lets pick set the row's state and shows it again when the line is previewed.
    void EditStateRow(void (*pick)(tesActDialogue&));
    void StopVocal();
    void FindActorTargetsFor(const std::string& speaker);
    // The "[Actor] " rows: the actor's state and the portrait's; the title goes again when neither applies.
    void AddActorRows(hcPropertySet* set);

    Targets m_phraseTargets;
    Targets m_nameTargets;
    hcObject* m_portraitObject = nullptr;
    hcStateObject* m_portraitStates = nullptr;
    std::string m_portraitSpeaker;
    int32_t m_portraitChoice = 0;
    std::string m_savedPortraitState;
    bool m_savedPortraitVisible = false;
    int32_t m_actorStateChoice = 0;
    std::string m_savedActorState;
    hcStateObject* m_actorStates = nullptr;
    // The speaker whose portrait and actor the preview changed, so that taking it back finds them again
    // even when the speaker was edited meanwhile.
    std::string m_previewSpeaker;
    bool m_vocalStarted = false;
    bool m_previewing = false;

    static inline bool s_focusPhrase = false;
};
