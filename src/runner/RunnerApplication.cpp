#include "runner/RunnerApplication.h"

#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesMixerDevice.h"
#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/input/hcInputManager.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/video/VideoChannelSet.h"
#include "platform/media/AudioOutput.h"
#include "packaging/tesFileGameStateProvider.h"
#include "engine/dynamic/ExpandVariables.h"
#include "runner/GameLoader.h"
#include "script/ScriptApi.h"
#include "story/actions/tesActInteractiveMenu.h"
#include "story/model/tesPage.h"
#include "story/player/InteractiveMenuRuntime.h"

RunnerApplication::~RunnerApplication()
{
    if (hcScriptEngine* scripts = hcScriptEngineHolder::Get()->GetEngine()) scripts->RemoveObserver(this);
    // The provider refers to this application's story state, which goes before the base's manager does.
    GetGameStateManager().SetProvider(nullptr);
}

bool RunnerApplication::Start(gfx::SurfaceHost* host, GameLoader& loader,
                              std::unique_ptr<platform::media::AudioOutput> audio, std::string& error)
{
    const hcPoint canvas = loader.GetCanvasSize();
    EngineSettings settings;
    settings.width = canvas.x;
    settings.height = canvas.y;
    SetViewportSize(canvas.x, canvas.y);
    if (!Init(host, settings, false, false)) {
        error = "The graphics device could not start: " + hcDirectXDevice::Get()->GetLastErrorText();
        return false;
    }
    // With the output of the device's own choosing (the sound card), sounds open on a worker: the first line
    // never waits for audio. A given output (the headless driver's) keeps opening them at once.
    const bool toSoundCard = audio == nullptr;
    SetUpAudio(std::move(audio));
    if (auto* mixer = dynamic_cast<tesMixerDevice*>(hcAudioDeviceRegistry::Get()->GetFirstDevice()); mixer && toSoundCard)
        mixer->SetOpensAside(true);
    // Scripts of the novel are read and built with the project.
    InstallScriptApi();
    CreateScriptEngine();
    if (hcScriptEngine* scripts = hcScriptEngineHolder::Get()->GetEngine()) scripts->AddObserver(this);
    if (!loader.Load(*this, error)) return false;
    InstallSavedGames(loader.GetLocation().rootFolder);
    if (!PlayFromStart()) {
        LogError(hcDebug::Get(), "Nothing to play: the novel has no chapter with a page");
        return true;
    }
    // Play starts on its first page without a page change: the listener hears of it here.
    if (m_listener && IsStoryPlaying()) m_listener->OnPageEntered(GetStoryManager().GetCurrentPage());
    return true;
}

void RunnerApplication::InstallSavedGames(const std::string& rootFolder)
{
    auto* provider = new tesFileGameStateProvider(&m_savedGameStory, this, rootFolder,
                                                  tesFileGameStateProvider::Mode::kRunner);
    GetGameStateManager().SetProvider(provider);
    provider->LoadSavedFiles();
}

void RunnerApplication::OnScriptMessage(int level, std::string message)
{
    if (message.rfind("Script: (", 0) == 0) return;
    const int logLevel = level == 2 ? hcDebug::Error : level == 1 ? hcDebug::Warning : hcDebug::Info;
    hcDebug::Get()->Write(message.c_str(), logLevel, true);
}

void RunnerApplication::ShowMessage(const std::string& text, const std::string& caption)
{
    LogError(hcDebug::Get(), "%s", text.c_str());
    if (m_messageBox) m_messageBox(text, caption);
}

bool RunnerApplication::IsStoryPlaying()
{
    tesStoryPlayer* player = GetStoryManager().GetStoryPlayer();
    return player != nullptr && player->IsPlaying();
}

bool RunnerApplication::IsWaitingForReader()
{
    tesStoryPlayer* player = GetStoryManager().GetStoryPlayer();
    return player != nullptr && player->IsPlaying() && player->IsWaitingForReader();
}

bool RunnerApplication::StoryReachedItsEnd()
{
    tesStoryPlayer* player = GetStoryManager().GetStoryPlayer();
    return player != nullptr && player->ReachedTheEnd();
}

bool RunnerApplication::PacedFrame()
{
    // A modal wait inside a frame may come back here: no frame runs inside the running one.
    if (IsPaused() || m_inPacedFrame) return false;
    m_inPacedFrame = true;
    Tick();
    const bool draw = DrawIfChanged();
    m_inPacedFrame = false;
    return draw;
}

void RunnerApplication::WaitingFrame()
{
    if (IsPaused()) return;
    Tick();
    DrawIfChanged();
}

bool RunnerApplication::DrawIfChanged()
{
    if (!m_redraw.NeedsDrawing(*this)) return false;
    DrawFrame();
    m_redraw.Drawn(*this);
    return true;
}

void RunnerApplication::PostRender()
{
    tesApplication::PostRender();
    if (m_paintOverlay) m_paintOverlay();
}

void RunnerApplication::FixedFrame(float seconds, bool draw)
{
    if (IsPaused()) return;
    // The same order as a timed frame: input, audio, video, story; then drawing.
    hcInputManager::Get()->Update();
    hcAudioDeviceRegistry::Get()->Update(seconds);
    VideoChannelSet::Get()->Update();
    Update(seconds);
    if (draw)
        DrawFrame();
    else
        SkipDrawing();
}

void RunnerApplication::Resize(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    SetViewportSize(width, height);
    FitCanvas();
}

void RunnerApplication::OnPageEntered(tesPage* page)
{
    tesApplication::OnPageEntered(page);
    if (m_listener) m_listener->OnPageEntered(page);
}

int RunnerApplication::WarmUpMenus(tesPage* page)
{
    if (page == nullptr) return 0;
    InteractiveMenuRuntime* runtime = InteractiveMenuRuntime::Get();
    runtime->ForgetPrepared();
    int warmed = 0;
    for (tesAction* action : page->GetActions().GetActions()) {
        auto* menu = dynamic_cast<tesActInteractiveMenu*>(action);
        if (menu == nullptr) continue;
        std::vector<std::string> captions;
        for (int32_t i = 0; i < menu->GetCount(); ++i) captions.push_back(ExpandVariables(menu->GetOption(i).phrase));
        if (runtime->WarmUp(menu->GetTemplate(), captions)) ++warmed;
    }
    return warmed;
}

void RunnerApplication::OnPlayStopped()
{
    if (m_listener) m_listener->OnStoryStopping();
    tesApplication::OnPlayStopped();
    if (m_listener) m_listener->OnStoryStopped();
}

void RunnerApplication::OnDeviceReset(void* device)
{
    tesApplication::OnDeviceReset(device);
    m_redraw.Force();
    // Nobody is editing here: play goes on as soon as the device is back.
    SetPaused(false);
}
