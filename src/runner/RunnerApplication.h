#pragma once
// The runner's story application: the story application with a window owner that plays, not edits. It tells
// its listener when a page is entered and when play stops, resumes by itself after a device reset, and can
// run frames on a fixed story time step (the headless driver) instead of the wall clock. Saved games are
// files in the "Save" folder of the game's root folder, read back when play starts.
#include "engine/script/hcScriptEngine.h"
#include "story/app/RedrawCheck.h"
#include "story/app/tesApplication.h"
#include "story/app/tesStoryGameState.h"
#include "story/model/tesGameStateStory.h"

#include <functional>
#include <memory>
#include <string>

class GameLoader;
namespace gfx { class SurfaceHost; }
namespace platform::media { class AudioOutput; }

class RunnerApplication : public tesApplication, private tesMessageReporter, private hcObserver<hcScriptEngine>
{
public:
    ~RunnerApplication() override;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnPageEntered(tesPage* page) { (void)page; }
        // Play is stopping: the game variables still hold the values play gave them.
        virtual void OnStoryStopping() {}
        virtual void OnStoryStopped() {}
    };

    void SetListener(Listener* listener) { m_listener = listener; }
    // Shows the reader a message of saved games (a window's message box); without one it is only logged.
    void SetMessageBox(MessageHandler show) { m_messageBox = std::move(show); }

    // Starts the engine on the host at the game's canvas size with the given sound output (null: the sound
    // card, else silence), loads the game, reads its saved games and plays it from the start. False with a
    // message for the reader.
    bool Start(gfx::SurfaceHost* host, GameLoader& loader, std::unique_ptr<platform::media::AudioOutput> audio,
               std::string& error);
    // True while the story player plays.
    bool IsStoryPlaying();
    // True while a dialogue waits for the reader to go on.
    bool IsWaitingForReader();
    // After play stopped: whether it ended because the last page ended (not by an exit or a stop).
    bool StoryReachedItsEnd();

    // One frame on the wall clock that is drawn only when the picture may have changed since the last one
    // drawn (or a redraw was asked for). True when it was drawn.
    bool PacedFrame();
    // The next paced frame is drawn whatever the scene shows (input arrived, the window was exposed).
    void ForceRedraw() { m_redraw.Force(); }
    // A frame while the reader answers a request for text, inside the frame that asked: audio and video go on,
    // the story stands still, and the picture is drawn when it may have changed.
    void WaitingFrame();
    // Draws over the scene after it (the text entry); none to stop.
    void SetOverlayPainter(std::function<void()> paint) { m_paintOverlay = std::move(paint); }
    void PostRender() override;

    // One frame in which `seconds` of time pass for audio, video and the story, whatever the clock says;
    // drawn only when asked (a headless run draws only when it takes pictures).
    void FixedFrame(float seconds, bool draw = true);
    // The window's drawable changed size: the viewport follows and the canvas is fitted (letterboxed) again.
    void Resize(int width, int height);

    void OnPageEntered(tesPage* page) override;
    void OnPlayStopped() override;
    // Warms up each menu the page's own actions show, with their captions, so that showing one later does not
    // wait for building it, loading, glyphs or the driver (those of an earlier page are let go). How many were
    // warmed.
    int WarmUpMenus(tesPage* page);

protected:
    void OnDeviceReset(void* device) override;

private:
    // A failed save is logged as an error and shown through the message handler when a window set one.
    void ShowMessage(const std::string& text, const std::string& caption) override;
    // Installs the saved-game provider that keeps its slots as files below the root folder, and fills
    // the slots from the files already there.
    void InstallSavedGames(const std::string& rootFolder);
    // Without a console, what the script host tells (compiler messages, failed builds, script warnings and
    // Print) goes to the log, errors as errors; exception texts are logged by the host already.
    void OnScriptMessage(int level, std::string message) override;
    // After a tick: draws the frame when the picture may have changed since the last one drawn.
    bool DrawIfChanged();

    Listener* m_listener = nullptr;
    MessageHandler m_messageBox;
    RedrawCheck m_redraw;
    bool m_inPacedFrame = false;
    std::function<void()> m_paintOverlay;
    tesStoryGameState m_savedGameStory;
};
