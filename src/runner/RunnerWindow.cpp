#include "runner/RunnerWindow.h"

#include "engine/assets/AssetPaths.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/graphics/PictureReadAhead.h"
#include "engine/input/hcInputManager.h"
#include "platform/gfx/SdlHost.h"
#include "platform/input/InputEvents.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/FfmpegLibrary.h"
#include "runner/GameLoader.h"
#include "runner/RunnerApplication.h"
#include "runner/RunnerOptions.h"
#include "runner/StartUp.h"
#include "runner/TextEntryPrompt.h"
#include "runner/WindowIcon.h"
#include "engine/graphics/tesCursorNotifier.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/player/InteractiveMenuRuntime.h"
#include "platform/exe/ResourceTable.h"
#include "platform/gfx/ProgramCache.h"
#include "platform/os/UserFolders.h"

#include <SDL.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The slowest frame pacing: without vertical sync a frame is never shorter than this, but for the one that
// answers a click or a key press at once.
constexpr std::chrono::microseconds kMinFrameTime(16667);

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// With TESSIVO_FRAME_TRACE set, the window loop writes to stderr when a click arrives and when the picture on
// screen first shows a line waiting for the reader or a menu's choices, each with the wall-clock time in
// milliseconds; bench/runner_play.sh measures the runner's responsiveness from these.
class FrameTrace
{
public:
    FrameTrace() : m_on(IsSet("TESSIVO_FRAME_TRACE")) {}

    void Click()
    {
        if (m_on) Write(Now(), "click");
    }

    // After each frame: a state reached in a frame that drew nothing shows since the last frame drawn.
    void Frame(RunnerApplication& app, bool drawn)
    {
        if (!m_on) return;
        if (drawn) m_lastDrawn = Now();
        const bool waiting = app.IsWaitingForReader();
        const bool menu = InteractiveMenuRuntime::Exists() && InteractiveMenuRuntime::Get()->IsOpen();
        if (waiting && !m_waiting) Write(m_lastDrawn, "line");
        if (menu && !m_menu) Write(m_lastDrawn, "menu");
        m_waiting = waiting;
        m_menu = menu;
    }

private:
    static double Now()
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return double(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) / 1000.0;
    }
    static void Write(double ms, const char* event)
    {
        std::fprintf(stderr, "frame-trace %.3f %s\n", ms, event);
        std::fflush(stderr);
    }

    bool m_on;
    double m_lastDrawn = 0;
    bool m_waiting = false;
    bool m_menu = false;
};


// Scripts hide and show the mouse cursor over the window.
class WindowCursor : public hcObserver<tesCursorNotifier>
{
public:
    WindowCursor() { tesCursorNotifier::Get()->AddObserver(this); }
    ~WindowCursor() override { tesCursorNotifier::Get()->RemoveObserver(this); }
    void OnCursorChanged(int code) override { SDL_ShowCursor(code == 1 ? SDL_DISABLE : SDL_ENABLE); }
};

// Runs frames until the window is closed or the story stops playing (a story that never started leaves
// its first scene on show until the window is closed). It lives inside the application's lifetime, as do
// the notifiers the application owns.
class WindowLoop : public RunnerApplication::Listener
{
public:
    WindowLoop(SDL_Window* window, RunnerApplication& app, GameLoader& loader)
        : m_window(window), m_app(app), m_loader(loader), m_textEntry(window, app)
    {
        m_app.SetListener(this);
    }
    ~WindowLoop() override { m_app.SetListener(nullptr); }

    void OnStoryStopped() override { m_running = false; }

    // While the reader reads a page, the pictures it and the pages it leads to will show are decoded aside,
    // so that neither its actions nor a page change wait for a picture known in advance. The first page is
    // entered once it is loaded: what was read ahead for it and not taken goes then.
    // Its menus are warmed up once the reader has its first line, while reading.
    // Then the pictures decoded for the pages to come go to the graphics driver, one per frame.
    void OnPageEntered(tesPage* page) override
    {
        m_menusToWarm = page;
        m_uploadAhead.clear();
        tesChapter* chapter = page != nullptr ? page->GetChapter() : nullptr;
        if (chapter == nullptr) return;
        const int chapterIndex = m_app.GetStoryManager().GetChapterIndex(chapter);
        m_uploadAhead = m_loader.TexturesAfterPage(chapterIndex, chapter->GetPageIndex(page));
        picture_read_ahead::Queue(GameLoader::PictureFiles(m_uploadAhead));
    }

    void Run()
    {
        while (m_running) {
            if (IsHidden()) {
                // Nothing is drawn and no story time passes until the window is shown again.
                SDL_Event event;
                if (SDL_WaitEventTimeout(&event, 250)) Handle(event);
                continue;
            }
            const auto frameStart = std::chrono::steady_clock::now();
            SDL_Event event;
            while (SDL_PollEvent(&event)) Handle(event);
            if (!m_running) break;
            // Drawn only when the picture changes; vertical sync, where the driver has it, paces drawn frames.
            m_trace.Frame(m_app, m_app.PacedFrame());
            if (m_menusToWarm != nullptr && m_app.IsWaitingForReader()) {
                m_app.WarmUpMenus(m_menusToWarm);
                m_menusToWarm = nullptr;
                // What loading the page freed (markup, pictures on their way to the driver) goes back to the
                // system while the reader reads, rather than staying under what the next page adds.
                malloc_trim(0);
            } else if (!m_uploadAhead.empty() && m_app.IsWaitingForReader()) {
                UploadOneAhead();
            }
            WaitForEvents(frameStart + kMinFrameTime);
        }
    }

private:
    // Makes the texture of one picture decoded ahead, so that the page showing it later finds it loaded
    // rather than waiting for the driver to take the picture's texels. Pictures still being decoded wait
    // for a later frame; nothing here reads or decodes a file itself.
    void UploadOneAhead()
    {
        for (auto it = m_uploadAhead.begin(); it != m_uploadAhead.end();) {
            const picture_read_ahead::Status status = picture_read_ahead::Look(TextureFilePath(*it));
            if (status == picture_read_ahead::Status::Pending) {
                ++it;
                continue;
            }
            const std::string texture = std::move(*it);
            it = m_uploadAhead.erase(it);
            if (status == picture_read_ahead::Status::Ready) {
                hcAssetManager::Get()->GetTextureByName(texture);
                return;
            }
        }
    }

    bool IsHidden() const
    {
        return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    }

    // Until the next frame is due, the loop sleeps in the window system's event wait: an event is handled
    // as soon as it arrives, and a resting reader costs no busy loop. A click or a key press is answered by a
    // frame at once: the reader waits for the story to go on, not for the frame's turn.
    void WaitForEvents(std::chrono::steady_clock::time_point due)
    {
        while (m_running) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            SDL_Event event;
            if (!SDL_WaitEventTimeout(&event, static_cast<int>(left.count()))) return;
            Handle(event);
            if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_KEYDOWN) return;
        }
    }

    void Handle(const SDL_Event& event)
    {
        if (event.type == SDL_QUIT) {
            m_running = false;
            return;
        }
        if (event.type == SDL_WINDOWEVENT) {
            HandleWindowChange(m_window, m_app, event.window);
            return;
        }
        if (event.type == SDL_MOUSEBUTTONUP) m_trace.Click();
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        platform::input::InputEvent input;
        if (platform::input::TranslateSdlEvent(event, w, h, input))
            hcInputManager::Get()->DispatchEvent(input.kind, input.a, input.b);
    }

    SDL_Window* m_window;
    RunnerApplication& m_app;
    GameLoader& m_loader;
    FrameTrace m_trace;
    tesPage* m_menusToWarm = nullptr;
    std::vector<std::string> m_uploadAhead;
    bool m_running = true;
    TextEntryPrompt m_textEntry;
    WindowCursor m_cursor;
};

void SetWindowIcon(SDL_Window* window)
{
    std::optional<gfx::Image> icon = ProgramIcon(platform::exe::SelfExecutablePath());
    if (!icon) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->w, icon->h, 32, icon->w * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

} // namespace

void HandleWindowChange(SDL_Window* window, RunnerApplication& app, const SDL_WindowEvent& event)
{
    app.ForceRedraw();
    if (event.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    app.Resize(w, h);
}

bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }

int RunInWindow(const RunnerOptions& options, GameLoader& loader)
{
    (void)options;
    UseComposeCache();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogError(hcDebug::Get(), "No window: %s", SDL_GetError());
        return kExitLoadFailed;
    }
    // While the window and the graphics driver start, worker threads read the font configuration and decode
    // the first page's background, which need neither. They start after SDL: its input method reads the
    // compose table through stdio, which locks every character once the process has a second thread.
    auto app = std::make_unique<RunnerApplication>();
    picture_read_ahead::Start(loader.FirstPagePictures());
    FontSystemWarmUp fonts;
    const hcPoint canvas = loader.GetCanvasSize();
    std::string error;
    SDL_Window* window = gfx::CreateSdlWindow(loader.GetTitle().c_str(), {canvas.x, canvas.y}, false, &error);
    std::unique_ptr<gfx::SurfaceHost> host = window ? gfx::CreateSdlHost(window, &error) : nullptr;
    int status = kExitLoadFailed;
    if (!host) {
        LogError(hcDebug::Get(), "No window: %s", error.c_str());
    } else {
        // The media libraries are many and large: a story that plays video has them loaded on a worker while
        // the novel loads and its first page is drawn. Not before: opening them holds the dynamic loader's
        // lock, which the graphics driver needs while the window starts. Sounds need no such start: they
        // open on a worker of their own, and plain WAV files need no media libraries at all.
        if (loader.StoryPlaysVideo()) platform::media::ffmpeg::LoadInBackground();
        SDL_SetWindowResizable(window, SDL_TRUE);
        SetWindowIcon(window);
        app->SetMessageBox([window](const std::string& text, const std::string& caption) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), window);
        });
        WindowLoop loop(window, *app, loader);
        // Shader programs built by an earlier game on this machine load from the user's cache.
        const std::string cache = platform::os::UserCacheFolder();
        if (!cache.empty()) gfx::SetProgramCacheFolder(cache + "/programs");
        const bool started = app->Start(host.get(), loader, nullptr, error);
        // A story that plays has entered its first page (the loop then read ahead for the pages after it).
        if (!started || !app->IsStoryPlaying()) picture_read_ahead::Stop();
        if (!started) {
            LogError(hcDebug::Get(), "%s", error.c_str());
        } else {
            loop.Run();
            status = kExitEnded;
        }
    }
    picture_read_ahead::Stop();
    // The application lets go of its device before the context goes.
    app.reset();
    host.reset();
    if (window) SDL_DestroyWindow(window);
    // SDL stays initialised until the process ends: quitting it would unload the window system's libraries
    // with their own allocations still in place, for no gain at exit.
    return status;
}
