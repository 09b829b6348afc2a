#pragma once
// The headless test driver: plays a game without a window, on an off-screen device at the canvas size with
// silent sound, advancing story time by a fixed 1/60 s per frame so that a run is deterministic and as
// fast as the machine allows. It reads as a reader would and writes what it saw into the transcript.
#include "runner/RunnerApplication.h"
#include "story/model/tesStoryLog.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class GameLoader;
class Transcript;
struct RunnerOptions;

class HeadlessDriver : public RunnerApplication::Listener, public hcObserver<tesStoryLog>
{
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    HeadlessDriver(const RunnerOptions& options, Transcript& transcript);

    // Plays the opened game to its end; returns the runner's exit status.
    int Run(GameLoader& loader);

    void OnPageEntered(tesPage* page) override;
    void OnStoryStopping() override;
    void OnStoryStopped() override;
    // Every paragraph shown goes into the transcript as a "say" event.
    void OnParagraphAdded(tesStoryParagraph paragraph) override;

    // The global game variables as text, by name.
    static std::vector<std::pair<std::string, std::string>> GlobalVariables();

private:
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
    size_t m_nextChoice = 0;
    bool m_noChoiceLeft = false;
};
