#pragma once
// What a clickable region, button, slider or menu option does when it is triggered: a kind (change page, play a
// thread, go to a label, set a variable, run a script, play a sound, load or save a game, end the novel, open or
// close a screen) with its target and value. Events run only while the story plays; performing them is the
// story player's work, which it installs here with the play-state query.
#include <functional>
#include <string>

class hcPropertySet;
class hcXML;

class tesActionEvent
{
public:
    enum Kind {
        KindNone = 0, KindChangePage = 1, KindPlayThread = 2, KindGotoLabel = 3, KindSetVariable = 4,
        KindRunScript = 5, KindPlaySound = 6, KindLoadGame = 7, KindSaveGame = 8, KindEndNovel = 9,
        KindOpenScreen = 10, KindCloseScreen = 11,
    };
    using PlayQuery = std::function<bool()>;
    using Performer = std::function<bool(const tesActionEvent& event)>;

    tesActionEvent() = default;

    // The story player's hooks; until they are installed nothing plays.
    static void SetStoryHooks(PlayQuery isPlaying, Performer perform);
    static bool IsStoryPlaying();

    // Reads the event from the cursor's element ("action", "target", "operation", "value").
    void Load(hcXML* xml);
    // Writes the event onto the cursor's element.
    void Save(hcXML* xml) const;
    void FillPropertySet(hcPropertySet* set);
    // Performs the event while the story plays; false (and nothing done) otherwise.
    bool Execute() const;

    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetTitle() const { return m_title; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    const std::string& GetTarget() const { return m_target; }
    void SetTarget(const std::string& target) { m_target = target; }
    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value) { m_value = value; }
    // For variable events: 0 assign, 1 add, 2 subtract, 3 multiply, 4 divide, 5 append.
    int GetOperation() const { return m_operation; }

private:
    int32_t m_kind = KindNone;
    std::string m_title = "Event";
    std::string m_target;
    std::string m_value;
    int32_t m_operation = 0;
};
