#include "editor/inspector/script/ConsolePane.h"

#include "editor/app/ThumbnailManager.h"
#include "story/app/tesApplication.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"
#include "story/model/tesProjectManager.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <exception>

namespace {

constexpr int kClearLevel = 5;
// Lines taken out at once when the output is full, so the control is not trimmed on every entry.
constexpr int kTrimLines = 500;

wxColour LogColour(int level)
{
    switch (level) {
    case 1: return wxColour(0, 0, 255);
    case 2: return wxColour(255, 0, 0);
    case 3: return wxColour("PURPLE");
    case 4: return wxColour(160, 160, 160);
    default: return wxColour(0, 0, 0);
    }
}

wxColour MessageColour(int level)
{
    switch (level) {
    case 1: return wxColour(0, 0, 255);
    case 2: return wxColour(255, 0, 0);
    case 3: return wxColour(0, 150, 0);
    default: return wxColour(0, 0, 0);
    }
}

} // namespace

ConsolePane::ConsolePane(wxWindow* parent, EditorApp* app, wxWindowID id, const wxPoint& position, const wxSize& size,
                         long style)
    : wxPanel(parent, id, position, size, style, "panel"), m_app(app), m_engineLink(this)
{
    m_output = new wxTextCtrl(this, 0, "", wxDefaultPosition, wxSize(-1, 64),
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_DONTWRAP | wxHSCROLL | wxBORDER_STATIC,
                              wxDefaultValidator, "text");
    m_output->SetDefaultStyle(
        wxTextAttr(*wxBLACK, wxNullColour, wxFont(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL)));
    m_command = new wxTextCtrl(this, 1, "", wxDefaultPosition, wxSize(-1, 21), wxTE_PROCESS_ENTER | wxBORDER_STATIC,
                               wxDefaultValidator, "text");
    m_command->SetFont(wxFont(11, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_output, 1, wxEXPAND);
    sizer->Add(m_command, 0, wxEXPAND);
    SetSizer(sizer);
    m_command->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { RunCommand(); });

    m_engineLink.Get();
    m_log = hcDebug::Get();
    m_log->AddObserver(this);
    if (m_app != nullptr) m_app->AddObserver(this);
}

ConsolePane::~ConsolePane()
{
    // No entry may reach the pane once it is gone: it leaves the log (the one it joined, if still open), the
    // application and, through its link, the script engine.
    if (hcDebug::Exists() && hcDebug::Get() == m_log) m_log->RemoveObserver(this);
    if (m_app != nullptr) m_app->RemoveObserver(this);
}

void ConsolePane::OnProjectCreated() { m_engineLink.Get(); }

void ConsolePane::OnProjectLoaded() { m_engineLink.Get(); }

void ConsolePane::Append(const wxString& text, const wxColour& colour, bool lineEndFirst)
{
    wxTextAttr style = m_output->GetDefaultStyle();
    style.SetTextColour(colour);
    m_output->SetDefaultStyle(style);
    wxString piece;
    if (lineEndFirst) piece = "\n";
    piece += text;
    m_output->AppendText(piece);
    m_lines = std::max(m_lines, 1) + static_cast<int>(piece.Freq('\n'));
    if (m_lines <= kMaxLines) return;
    // The oldest lines go, a batch at a time, down to below the cap.
    const int drop = m_lines - kMaxLines + kTrimLines;
    const long end = m_output->XYToPosition(0, drop);
    if (end <= 0) return;
    m_output->Remove(0, end);
    m_lines -= drop;
}

void ConsolePane::OnLogMessage(const std::string& message, int level)
{
    if (level == kClearLevel) {
        m_output->Clear();
        m_lines = 0;
        return;
    }
    Append(wxString::FromUTF8(message), LogColour(level), !m_output->IsEmpty());
}

void ConsolePane::OnScriptMessage(int level, std::string message)
{
    Append(wxString::FromUTF8(message), MessageColour(level), true);
}

void ConsolePane::MarkProjectModified()
{
    tesApplication* app = tesApplication::Get();
    if (app == nullptr) return;
    tesStoryPlayer* player = app->GetStoryManager().GetStoryPlayer();
    if (player == nullptr || !player->IsPlaying()) app->MarkProjectModified();
}

std::string ConsolePane::GetCommandText() const
{
    return m_command != nullptr ? m_command->GetValue().utf8_string() : std::string();
}

void ConsolePane::RunCommand()
{
    Freeze();
    hcScriptEngine* engine = m_engineLink.Get();
    if (engine != nullptr) {
        ThumbnailManager* thumbnails = ThumbnailManager::Get();
        const bool thumbnailsReady = thumbnails->IsReady();
        thumbnails->SetReady(false);
        tesGameMemoryManager* memory = tesProjectManager::Get()->GetGameMemory();
        // The statement runs on a copy of the variables; whatever it pushed or popped, the stack goes back
        // to the depth it had.
        const size_t depth = memory->GetDepth();
        memory->PushCopy();
        try {
            engine->Execute(GetCommandText());
        } catch (const std::exception& e) {
            OnLogMessage(std::string("A critical error has occured in the script engine: ") + e.what(), 2);
            wxMessageBox("A critical error has occured in the script engine", "Error", wxOK | wxCENTRE | wxICON_ERROR,
                         this);
        }
        // A statement may change the scene's objects (shown, moved, renamed) and with them what the next save
        // writes; none of that is an undo step, but closing must ask. During play the story is put back when
        // play stops, so nothing of it stays.
        MarkProjectModified();
        while (memory->GetDepth() > depth) memory->Pop();
        if (memory->GetDepth() < depth)
            LogWarning(hcDebug::Get(), "The statement changed the game variables' stack; they may not be as before");
        thumbnails->SetReady(thumbnailsReady);
    }
    Thaw();
}
