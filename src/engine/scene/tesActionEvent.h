#pragma once
// One thing to do when something happens during play: a button or a clickable region is clicked, a menu
// option is chosen, a branch has tested its condition. Owners hold the event by value, let it read and write
// its attributes on an element of theirs, add its rows to their property set and call Execute when the moment
// comes. The event does its work only while the story plays, through the host the story layer installs
// (tesActionEventHost); an event that finds no target does nothing.
#include <cstdint>
#include <string>

class hcAssetDependencySet;
class hcProperty;
class hcPropertySet;
class hcXML;
class tesActionEventHost;

class tesActionEvent
{
public:
    enum Type : int32_t {
        Nothing = 0,
        ChangePage = 1,
        PlayThread = 2,
        GoToLabel = 3,
        SetVariable = 4,
        RunScript = 5,
        PlaySound = 6,
        LoadGame = 7,
        SaveGame = 8,
        EndNovel = 9,
        OpenScreen = 10,
        CloseScreen = 11,
    };
    enum Operator : int32_t { Assign = 0, Add = 1, Subtract = 2, Multiply = 3, Divide = 4, Append = 5 };

    tesActionEvent() = default;
    // Copies every member, the page text included: a menu performs a copy of its option's event.
    tesActionEvent(const tesActionEvent&) = default;
    tesActionEvent& operator=(const tesActionEvent&) = default;
    virtual ~tesActionEvent() = default;

    // Reads every attribute whatever the type; false only without an element.
    virtual bool Load(hcXML* xml);
    // Writes "action" and then only the type's attributes; false only without an element.
    virtual bool Save(hcXML* xml) const;
    // Adds the type row, captioned with the caption, and the rows of the current type to the current group.
    virtual void FillPropertySet(hcPropertySet* set);

    // Performs the event while the story plays; nothing otherwise. Ending play, changing the page, loading a
    // game or closing a screen may delete the owner of this event: nothing here touches it after those.
    void Execute() const;
    std::string GetSummary() const;
    // The audio of a play-sound event.
    void CollectAssets(hcAssetDependencySet& set) const;

    // True while a host is installed and says the story plays.
    static bool IsStoryPlaying();

    void SetCaption(const std::string& caption) { m_caption = caption; }
    const std::string& GetCaption() const { return m_caption; }
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    std::string GetThreadName() const { return m_threadName; }
    std::string GetScript() const { return m_script; }
    int32_t GetPageReference() const { return m_pageReference; }
    const std::string& GetPageText() const { return m_pageText; }
    int32_t GetOperator() const { return m_operator; }
    int32_t GetSlot() const { return m_slot; }
    float GetVolume() const { return m_volume; }

    // Change callbacks of the editor rows; the user data is the event.
    static void OnTypeChanged(hcProperty* property, void* event);
    static void OnValueChanged(hcProperty* property, void* event);
    static void OnPageChosen(hcProperty* property, void* event);

private:
    void AddPageRow(hcPropertySet* set);
    void SetGameVariable(tesActionEventHost& host) const;
    void PlayAudio() const;

    int32_t m_type = Nothing;
    std::string m_caption = "Event";
    std::string m_threadName;
    std::string m_script;
    int32_t m_pageReference = 0;
    // The editor's position in the page choices; never written.
    int32_t m_pageChoice = 0;
    // The chosen page's "chapter, page" text for the summary; set only when the author picks a page.
    std::string m_pageText;
    std::string m_variableName;
    std::string m_value;
    int32_t m_operator = Assign;
    std::string m_labelName;
    std::string m_audioName;
    float m_volume = 1.0f;
    std::string m_screenName;
    int32_t m_slot = 0;
};
