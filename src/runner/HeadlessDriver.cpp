/*
 * Plays a story without a window and records in the transcript what a reader would see. Run
 * advances the application in fixed frames and does the reader's part between them, clicking past
 * finished lines and letting AnswerMenu pick menu options. The story calls back into the observer
 * methods meanwhile. They share m_linePending, which marks a paragraph that was added but not yet
 * written, so that it can be written before the next event. Once the application has started,
 * Finish closes the transcript with the reason and the variables.
 */
#include "runner/HeadlessDriver.h"

#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcButton.h"
#include "story/player/InteractiveMenuRuntime.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/SurfaceHost.h"
#include "platform/media/AudioOutput.h"
#include "runner/GameLoader.h"
#include "runner/RunnerOptions.h"
#include "runner/Transcript.h"
#include "story/model/tesChapter.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesVariableTable.h"
#include "story/player/tesStoryPlayer.h"
#include "engine/script/ASVariant.h"
#include "engine/core/Conversions.h"
#include "engine/scene/hcStateObject.h"
#include "engine/scene/tesTraitStoryAgent.h"
#include "engine/text/hcFontRenderer.h"
#include "engine/text/hcTextBase.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

HeadlessDriver::HeadlessDriver(const RunnerOptions& options, Transcript& transcript)
    : m_options(options), m_transcript(transcript)
{
}

int HeadlessDriver::Run(GameLoader& loader)
{
    const hcPoint canvas = loader.GetCanvasSize();
    std::string error;
    std::unique_ptr<gfx::SurfaceHost> host = gfx::CreateHeadlessHost({canvas.x, canvas.y}, &error);
    if (!host) {
        LogError(hcDebug::Get(), "No off-screen drawing: %s", error.c_str());
        return kExitLoadFailed;
    }
    // Stays the result when Start fails; each way out of a started game replaces it.
    int status = kExitLoadFailed;
    {
        RunnerApplication app;
        m_app = &app;
        app.SetListener(this);
        // The story application owns the notifier: the driver listens while the application lives.
        tesUserInputNotifier::Get()->AddObserver(this);
        if (!app.Start(host.get(), loader, std::make_unique<platform::media::NullAudioOutput>(), error)) {
            LogError(hcDebug::Get(), "%s", error.c_str());
        } else {
            // The limit is counted in frames, 60 to a second, and not by the clock: 2.01 seconds
            // give 120.6, rounded up to 121 frames.
            const long long maxFrames = std::llround(std::ceil(m_options.maxSeconds * 60.0));
            long long frames = 0;
            tesStoryLog* log = app.GetStoryManager().GetStoryPlayer() != nullptr
                                   ? &app.GetStoryManager().GetStoryPlayer()->GetStoryLog()
                                   : nullptr;
            if (log != nullptr) log->AddObserver(this);
            const bool played = app.IsStoryPlaying();
            // A story that is not playing after the start skips the loop and is reported as
            // "finished".
            m_stopped = !played;
            while (!m_stopped && frames < maxFrames) {
                // Frames are drawn only for the pictures --shots takes; nobody sees the others.
                app.FixedFrame(kFrameSeconds, !m_options.shotsFolder.empty());
                ++frames;
                if (!app.IsStoryPlaying()) {
                    m_stopped = true;
                    break;
                }
                // The frame just drawn shows the paragraph whole once the player waits for the reader.
                if (m_linePending && app.IsWaitingForReader()) WriteLineShown();
                // An open menu takes the whole turn: `continue` keeps the click for going on from
                // being sent while the menu is open.
                if (InteractiveMenuRuntime::Exists() && InteractiveMenuRuntime::Get()->IsOpen()) {
                    if (!AnswerMenu()) break;
                    continue;
                }
                // A reader at a line that is fully shown clicks to go on.
                if (app.IsWaitingForReader()) hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
            }
            // The loop may end while a line is still unfinished, for instance at the time limit;
            // it is written before the closing entry.
            if (m_linePending) WriteLineShown();
            // Tested first because leaving the loop for want of a choice also has m_stopped false,
            // which would otherwise count as a time-out.
            if (m_noChoiceLeft)
                status = Finish("stopped", kExitNoChoiceLeft);
            else if (!m_stopped)
                status = Finish("stopped", kExitTimeOut);
            else
                status = Finish(!played || app.StoryReachedItsEnd() ? "finished" : "exit", kExitEnded);
        }
        // Observers are removed inside this block, while the application and the objects it owns
        // still exist.
        if (app.GetStoryManager().GetStoryPlayer() != nullptr)
            app.GetStoryManager().GetStoryPlayer()->GetStoryLog().RemoveObserver(this);
        tesUserInputNotifier::Get()->RemoveObserver(this);
        app.SetListener(nullptr);
        m_app = nullptr;
    }
    return status;
}

// False means that the choices given cannot answer this menu, and Run then stops. True also covers
// a click that was not taken: m_nextChoice has not moved, so the same choice is tried in the next
// frame.
bool HeadlessDriver::AnswerMenu()
{
    const std::vector<hcButton*>& buttons = InteractiveMenuRuntime::Get()->GetButtons();
    // The captions are copied before the click, which may close the menu, because they are written
    // to the transcript after it.
    std::vector<std::string> options;
    for (hcButton* button : buttons) options.push_back(button->GetCaption());
    std::string offered;
    for (size_t i = 0; i < options.size(); ++i) offered += (i ? ", " : "") + std::to_string(i + 1) + " \"" + options[i] + "\"";
    if (m_nextChoice >= m_options.choices.size()) {
        LogError(hcDebug::Get(), "A menu is shown and no choice is left: %s", offered.c_str());
        m_noChoiceLeft = true;
        return false;
    }
    const int chosen = m_options.choices[m_nextChoice];
    // Choices count from 1: with three buttons 1 to 3 are valid, and 2 picks buttons[1]. The test
    // against 1 comes first, so a negative number never reaches the unsigned comparison.
    if (chosen < 1 || static_cast<size_t>(chosen) > buttons.size()) {
        LogError(hcDebug::Get(), "Choice %d is not offered by the menu: %s", chosen, offered.c_str());
        m_noChoiceLeft = true;
        return false;
    }
    // A reader's click at the centre of the option's button; a button that has not been on screen for a
    // frame yet does not take it, so the click is tried again in the next frame.
    hcButton* button = buttons[static_cast<size_t>(chosen - 1)];
    const Vector2 size = button->GetSize();
    // The centre is taken in the button's own coordinates and then moved to the screen. For a
    // button of 200 by 40 whose matrix only shifts by (300, 400), (100, 20) becomes (400, 420).
    const gfx::Vec4 centre = gfx::Vec2Transform({size.x / 2, size.y / 2}, button->GetWorldMatrix());
    const int x = static_cast<int>(std::lround(centre.x)), y = static_cast<int>(std::lround(centre.y));
    hcInputManager* input = hcInputManager::Get();
    const uint64_t shown = InteractiveMenuRuntime::Get()->GetShownCount();
    // What the choice causes (a page entered, errors its scripts log) happens inside the click: it is held
    // back so that the choice is written first.
    m_transcript.Hold();
    // The move puts the pointer over the button before it is pressed.
    input->DispatchEvent(hcInputManager::kMouseMove, x, y);
    input->DispatchEvent(hcInputManager::kLeftDown, x, y);
    input->DispatchEvent(hcInputManager::kLeftUp, x, y);
    // The same menu still open did not take the click. A menu open now that was shown by the click (the
    // option loaded a game that resumes on a menu) is the next one: this one was answered.
    const bool taken = !InteractiveMenuRuntime::Get()->IsOpen() || InteractiveMenuRuntime::Get()->GetShownCount() != shown;
    m_transcript.Release([&] {
        // A click that was not taken records no menu and uses up no choice.
        if (!taken) return;
        if (m_linePending) WriteLineShown();
        m_transcript.Menu(options, chosen);
        ++m_nextChoice;
    });
    return true;
}

int HeadlessDriver::Finish(const char* reason, int status)
{
    // The variables kept by OnStoryStopping are preferred. Without them, as when the time limit
    // ends the run, the current ones are read.
    m_transcript.End(reason, m_finalVariables ? *m_finalVariables : GlobalVariables());
    return status;
}

std::vector<std::pair<std::string, std::string>> HeadlessDriver::GlobalVariables()
{
    std::vector<std::pair<std::string, std::string>> variables;
    tesVariableTable* table = tesProjectManager::Get()->GetGameMemory()->GetTop();
    if (table == nullptr) return variables;
    // A variable without a value is listed with an empty text.
    for (const auto& [name, value] : table->GetGlobals())
        variables.emplace_back(name, value ? value->GetText() : std::string());
    return variables;
}

void HeadlessDriver::OnParagraphAdded(tesStoryParagraph paragraph)
{
    (void)paragraph;
    // A new paragraph replaces the one before, which is written now even if no frame found the
    // player waiting at it. The text comes from what the scene shows and not from `paragraph`.
    if (m_linePending) WriteLineShown();
    m_linePending = true;
}

void HeadlessDriver::OnUserInputRequest(UserInputRequest request)
{
    if (request.Answer == nullptr) return;
    // Answers are used in order, one for each request; when they run out, the answer is empty and
    // the story goes on.
    std::string answer = m_nextAnswer < m_options.answers.size() ? m_options.answers[m_nextAnswer++] : std::string();
    // Limited before it is stored, so the transcript holds the same text the story receives.
    tesUserInputNotifier::LimitToCharacters(answer, request.MaxLength);
    *request.Answer = answer;
    m_transcript.Input(request.Message, answer);
}

void HeadlessDriver::WriteLineShown()
{
    // Cleared at the start, so that one paragraph is written once.
    m_linePending = false;
    // There may be no current page; the background is then left empty.
    tesPage* page = m_app != nullptr ? m_app->GetStoryManager().GetCurrentPage() : nullptr;
    const std::string background = page != nullptr ? page->GetBackground()->GetTextureName() : std::string();
    m_transcript.Say(ShownText(tesTraitStoryAgent::RoleName), ShownText(tesTraitStoryAgent::RoleDialogue), background,
                     ActorsOnStage());
    WriteShot();
}

// Gives the text of the first visible text object with this role, or "" when there is none.
std::string HeadlessDriver::ShownText(int role)
{
    tesStoryManager* story = tesStoryManager::Get();
    tesPage* page = story != nullptr ? story->GetCurrentPage() : nullptr;
    if (page == nullptr) return {};
    std::vector<hcObject*> agents;
    page->GetScene()->CollectAgents(role, agents);
    for (hcObject* agent : agents) {
        // The kind test is what makes the cast to hcTextBase below valid, so it has to stay ahead
        // of it.
        if (agent == nullptr || !agent->IsVisible() || !agent->IsKindOf("TextBase")) continue;
        // StripMarkup works on UTF-16 text, hence the conversion there and back.
        std::u16string text = Utf8ToWideReplacing(static_cast<hcTextBase*>(agent)->GetDisplayedText());
        hcFontRenderer::StripMarkup(text);
        return WideToUtf8(text);
    }
    return {};
}

std::vector<TranscriptActor> HeadlessDriver::ActorsOnStage()
{
    std::vector<TranscriptActor> actors;
    tesStoryManager* story = tesStoryManager::Get();
    if (story == nullptr) return actors;
    tesCastManager& cast = story->GetCastManager();
    for (const std::string& id : cast.GetMemberIds()) {
        tesObject* actor = cast.FindActorOnStage(id);
        if (actor == nullptr) continue;
        hcStateObject* states = hcStateObject::FromObject(actor->GetEngineObject());
        // An actor without states is still listed, with an empty state.
        actors.push_back({id, states != nullptr && !states->GetStateNames().empty() ? states->GetCurrentState() : ""});
    }
    return actors;
}

void HeadlessDriver::OnPageEntered(tesPage* page)
{
    if (page == nullptr || m_app == nullptr) return;
    // A line still pending came before this page, so it goes ahead of the page's entry.
    if (m_linePending) WriteLineShown();
    std::string chapterName;
    for (tesChapter* chapter : m_app->GetStoryManager().GetChapters()) {
        const std::vector<tesPage*>& pages = chapter->GetPages();
        // A page does not give its chapter here, so it is searched for; if no chapter holds it,
        // the name stays empty.
        if (std::find(pages.begin(), pages.end(), page) != pages.end()) chapterName = chapter->GetName();
    }
    m_transcript.Page(page->GetName(), chapterName, page->GetUID());
}

void HeadlessDriver::OnStoryStopping()
{
    if (m_linePending) WriteLineShown();
    // Copied while the story is still stopping, for Finish to use after the loop.
    m_finalVariables = GlobalVariables();
}

// May come during a frame or a click; Run checks the flag before it starts another frame.
void HeadlessDriver::OnStoryStopped() { m_stopped = true; }

void HeadlessDriver::WriteShot()
{
    // The same setting tells Run whether to draw frames, so there is no picture to read when it is
    // empty.
    if (m_options.shotsFolder.empty()) return;
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return;
    const gfx::Size size = hcDirectXDevice::Get()->GetRenderTargetSize();
    const std::vector<uint8_t> png = gfx::EncodePng(device->ReadPixels({0, 0, size.w, size.h}));
    char name[32];
    // Counted up before use, so the first picture is "0001.png". From 10000 on the name has five
    // digits, which the buffer still holds.
    std::snprintf(name, sizeof(name), "%04d.png", ++m_shots);
    const std::string path = (std::filesystem::path(m_options.shotsFolder) / name).string();
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // One test covers both a file that could not be opened and a failed write. The error is logged
    // and play continues.
    if (!file) LogError(hcDebug::Get(), "Unable to write %s", path.c_str());
}
