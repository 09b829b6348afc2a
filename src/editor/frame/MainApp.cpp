#include "editor/frame/MainApp.h"

#include "editor/app/EditorApp.h"
#include "editor/frame/EditorStartup.h"
#include "editor/frame/TopWindow.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace {
constexpr std::chrono::microseconds kFrameTime(16667);
// A page that drew nothing new for this long rests: the timer then wakes its frames this often.
constexpr std::chrono::milliseconds kRestAfter(500);
constexpr std::chrono::milliseconds kRestFrameTime(100);
} // namespace

bool MainApp::OnInit()
{
    // The one argument is the project to open; the toolkit's own command-line parsing is not used.
    Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxWakeUpIdle(); });
    EditorStart start;
    start.workingFolder = wxFileName::GetCwd().utf8_string();
    start.programPath = wxStandardPaths::Get().GetExecutablePath().utf8_string();
    if (argc > 1) start.argument = argv[1].utf8_string();
    return StartEditor(start) != nullptr;
}

int MainApp::OnExit()
{
    m_wake.Stop();
    SaveEditorSettings();
    DropEditorSettings();
    return wxApp::OnExit();
}

bool MainApp::ProcessIdle()
{
    EditorApp* app = EditorApp::Get();
    if (app == nullptr || !app->IsStarted() || !IsActive() || app->IsInFrame()) {
        // No frames while another application is in front (or inside a frame's modal wait).
        m_wake.Stop();
        return wxApp::ProcessIdle();
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= m_due) {
        m_due = now + kFrameTime;
        if (app->IdleFrame() || app->IsPlaying()) m_changed = now;
    }
    const bool more = wxApp::ProcessIdle();
    // The timer wakes the next frame when it is due, or a rest period after the last one while the page rests;
    // a sooner wake replaces a later one.
    const auto wake = now - m_changed >= kRestAfter ? m_due - kFrameTime + kRestFrameTime : m_due;
    if (!m_wake.IsRunning() || wake < m_wakeAt) {
        m_wakeAt = wake;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - std::chrono::steady_clock::now());
        m_wake.StartOnce(std::max(1, int(wait.count())));
    }
    return more;
}
