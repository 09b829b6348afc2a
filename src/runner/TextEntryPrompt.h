#pragma once
// The runner's answer to a request for a line of text (the "input" action, UserInput of scripts): the
// prompt, the text typed so far and a caret drawn over the scene in the game's window, while the story
// stands still. Enter confirms (an empty text only when the request allows it), Escape gives an empty
// answer when that is allowed, Backspace deletes a character, and the length is counted in characters.
#include "engine/graphics/tesUserInputNotifier.h"

#include <memory>
#include <string>

class RunnerApplication;
struct SDL_Window;
union SDL_Event;

// The text being typed, within the request's rules.
class TextEntryField
{
public:
    explicit TextEntryField(const UserInputRequest& request);

    // Appends typed UTF-8 text, character by character, while the length limit allows.
    void Insert(const std::string& typed);
    // Deletes the last character.
    void Backspace();
    bool CanConfirm() const { return m_allowEmpty || !m_text.empty(); }
    bool CanLeaveEmpty() const { return m_allowEmpty; }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
    uint32_t m_maxLength;
    bool m_allowEmpty;
};

class TextEntryPrompt : public hcObserver<tesUserInputNotifier>
{
public:
    TextEntryPrompt(SDL_Window* window, RunnerApplication& app);
    ~TextEntryPrompt() override;

    // Runs the window until the reader confirms (or closes the window: an empty answer, and the window's
    // quit is passed on to its loop).
    void OnUserInputRequest(UserInputRequest request) override;

private:
    class Overlay;
    // False once the request is answered.
    bool Handle(const SDL_Event& event, TextEntryField& field, std::string& answer);

    SDL_Window* m_window;
    RunnerApplication& m_app;
};
