#pragma once
// The headless test driver: plays a game without a window, on an off-screen device at the canvas size with
// silent sound, advancing story time by a fixed 1/60 s per frame so that a run is deterministic and as
// fast as the machine allows. It reads as a reader would and writes what it saw into the transcript.
#include "engine/graphics/tesUserInputNotifier.h"
#include "runner/RunnerApplication.h"
#include "runner/Transcript.h"
#include "story/model/tesStoryLog.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class GameLoader;
struct RunnerOptions;

class HeadlessDriver : public RunnerApplication::Listener, public hcObserver<tesStoryLog>, public hcObserver<tesUserInputNotifier>
{
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    HeadlessDriver(const RunnerOptions& options, Transcript& transcript);

    // Plays the opened game to its end; returns the runner's exit status.
    int Run(GameLoader& loader);

    void OnPageEntered(tesPage* page) override;
    void OnStoryStopping() override;
    void OnStoryStopped() override;
    // A paragraph is being shown: its "say" event is written once the line is fully shown.
    void OnParagraphAdded(tesStoryParagraph paragraph) override;
    // A request for text gets the next of the answers ("" once none is left), limited to its length, and is
    // written to the transcript.
    void OnUserInputRequest(UserInputRequest request) override;

    // The global game variables as text, by name.
    static std::vector<std::pair<std::string, std::string>> GlobalVariables();

    // What the name-trait and the dialogue-trait text objects of the current scene show ("" when none is
    // shown), without markup tags.
    static std::string ShownText(int role);
    // The cast members on stage by ascending id, with the state each one's appearance shows.
    static std::vector<TranscriptActor> ActorsOnStage();

private:
    // Writes the "say" event of the paragraph being shown, if any, and the shot of the frame.
    void WriteLineShown();
    // Writes the frame on screen as the next numbered PNG of the shots folder.
    void WriteShot();
    int Finish(const char* reason, int status);
    // Clicks the option of the shown menu that the next entry of the choices names. False, with the
    // options logged, when no entry is left or the entry names no option.
    bool AnswerMenu();

    const RunnerOptions& m_options;
    Transcript& m_transcript;
    RunnerApplication* m_app = nullptr;
    bool m_stopped = false;
    // The variables as play left them, once play has stopped.
    std::optional<std::vector<std::pair<std::string, std::string>>> m_finalVariables;
    int m_shots = 0;
    // A paragraph started whose line has not been written yet.
    bool m_linePending = false;
    size_t m_nextChoice = 0;
    size_t m_nextAnswer = 0;
    bool m_noChoiceLeft = false;
};
