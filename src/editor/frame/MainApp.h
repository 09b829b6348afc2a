#pragma once
// The toolkit's application object: start-up, the idle frame and shut-down. The engine runs one frame per
// idle pass while the editor is the active application, at most one per 1/60 s (vertical sync is not
// honoured everywhere), drawn only when the picture may have changed; a timer wakes the idle processing
// when the next frame is due, so a resting editor does not spin. While nothing on the page has changed for
// a while (and no test play runs) the timer wakes it ten times a second; events still get frames at the
// full rate, since the toolkit goes idle after each of them.
#include <wx/app.h>
#include <wx/timer.h>

#include <chrono>

class TopWindow;

class MainApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;
    bool ProcessIdle() override;

private:
    wxTimer m_wake{this};
    std::chrono::steady_clock::time_point m_due;
    std::chrono::steady_clock::time_point m_changed;
    std::chrono::steady_clock::time_point m_wakeAt;
};
