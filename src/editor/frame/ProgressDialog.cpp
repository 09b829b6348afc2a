/*
 * Keeps at most one progress window, held in g_progress, and lets free functions show, update and
 * hide it. The pointer doubles as the state: null means that no dialog exists. Showing begins a
 * busy cursor and hiding ends it, so the two must stay paired.
 */
#include "editor/frame/ProgressDialog.h"

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

namespace {

// The progress window: a message over a gauge of range 100.
class wxProgressDlg : public wxDialog
{
public:
    wxProgressDlg(wxWindow* parent, const wxString& title, const wxString& message)
        : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog")
    {
        // Without automatic resizing the label keeps its 320 pixels when a later message is longer
        // or shorter.
        m_text = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxSize(320, -1), wxST_NO_AUTORESIZE);
        m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 21), wxGA_HORIZONTAL,
                              wxDefaultValidator, "gauge");
        m_gauge->SetValue(1);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_text, 0, wxEXPAND | wxALL, 4);
        sizer->AddSpacer(2);
        sizer->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
        SetSizerAndFit(sizer);
        CentreOnScreen();
    }

    void ShowProgress(int position, const wxString& message)
    {
        m_gauge->SetValue(position);
        if (!message.empty()) m_text->SetLabel(message);
        Refresh();
    }
    int GetPosition() const { return m_gauge->GetValue(); }

private:
    wxStaticText* m_text;
    wxGauge* m_gauge;
};

wxProgressDlg* g_progress = nullptr;

} // namespace

void ShowProgressDialog(wxWindow* parent, const std::string& title, const std::string& message)
{
    // Hiding the earlier dialog first keeps the busy cursor calls balanced.
    if (g_progress != nullptr) HideProgressDialog();
    g_progress = new wxProgressDlg(parent, wxString::FromUTF8(title), wxString::FromUTF8(message));
    g_progress->Show();
    wxBeginBusyCursor();
}

// A fraction of 0.5 shows 50, and 100 becomes 10000 and is clamped to 100. NaN or infinity gives
// 0, since converting NaN to int is undefined.
void UpdateProgressDialog(float fraction, const std::string& message)
{
    if (g_progress == nullptr) return;
    // The gauge holds 0 to 100: callers pass fractions, some pass 100 when done, and a position beyond the
    // range trips the toolkit's assertion.
    const float percent = std::isfinite(fraction) ? std::clamp(fraction * 100.0f, 0.0f, 100.0f) : 0.0f;
    // Closing a modeless wxDialog only hides it, so the next update brings it back.
    if (!g_progress->IsShown()) g_progress->Show();
    g_progress->ShowProgress(int(percent), wxString::FromUTF8(message));
}

void HideProgressDialog()
{
    if (g_progress == nullptr) return;
    // Destroy puts off the deletion until pending events are handled.
    g_progress->Destroy();
    g_progress = nullptr;
    wxEndBusyCursor();
}

bool IsProgressDialogShown() { return g_progress != nullptr; }

int GetProgressDialogPosition() { return g_progress != nullptr ? g_progress->GetPosition() : -1; }
