#pragma once
// One collapsible group of the inspector: a heading with the group title and one row per property, each a
// caption and the property's control. Edits go straight into the property (and through its binding into the
// owner); every control is bound on its own, so a group of any size commits every edit.
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

class hcProperty;
class wxBoxSizer;
class wxSizer;

// Reloads one control from its property.
class PropertyControlBase
{
public:
    virtual ~PropertyControlBase() = default;
    virtual wxWindow* GetControl() const = 0;
    // Asks the owner for the current value (hcProperty::Refresh), then shows it.
    virtual void UpdateFromProperty() = 0;
    // Shows the property's value as it is.
    virtual void Load() = 0;
    // The rows are going away with the property: stop writing into it.
    virtual void Detach() {}
    virtual hcProperty* GetProperty() const = 0;
};

// A panel that reports a left press as wxEVT_CLICK_PANEL_CLICKED.
class wxClickPanel : public wxPanel
{
public:
    wxClickPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style = 0);
};

// A colour swatch with its "#RRGGBB" caption, drawn readable on any colour.
class wxColorCtrl : public wxClickPanel
{
public:
    wxColorCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    void SetColour(const wxColour& colour);
    const wxColour& GetColour() const { return m_colour; }
    const wxString& GetCaption() const { return m_caption; }
    // Black on light colours, white on dark ones.
    static wxColour GetTextColour(const wxColour& colour);

private:
    void OnPaint(wxPaintEvent& event);

    wxColour m_colour = *wxWHITE;
    wxString m_caption = "#FFFFFF";
    wxFont m_font;
};

// A text box that moves the focus on Tab and asks for a dialogue line on Ctrl+Enter or Alt+Enter.
class wxTextCtrlEx : public wxTextCtrl
{
public:
    wxTextCtrlEx(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                 long style, const wxString& name);

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
};

class wxPropertyContainer : public wxWindow
{
public:
    wxPropertyContainer(wxWindow* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~wxPropertyContainer() override;

    bool AddProperty(hcProperty* property);
    void FinishRows();
    void SetCollapsed(bool collapse);
    bool IsCollapsed() const { return m_collapsed; }
    void RefreshControls();
    hcProperty* GetProperty(int controlId) const;
    void NotifyEdited();
    // The properties are about to be deleted: the controls stop writing into them for good.
    void DetachProperties();

    const wxString& GetTitle() const { return m_title; }
    int GetTitleHeight() const { return m_titleHeight; }
    const std::vector<PropertyControlBase*>& GetControls() const { return m_controls; }
    const std::vector<wxWindow*>& GetRowWindows() const { return m_rowWindows; }
    bool IsReady() const { return m_ready; }

    // Commit handlers by control index (the controls' events come here).
    void OnText(int controlId, const wxString& text);
    void OnCheckBox(int controlId, bool checked);
    void OnComboBox(int controlId, int selection);
    void OnScroll(int controlId, int position);
    void OnClickControl(int controlId);

    // The longest text a one-line box edits; a longer value is shown cut and read-only, so it is never lost.
    static constexpr size_t kMaxLineText = 32000;

private:
    void AddControl(wxWindow* control, hcProperty* property);
    void EditColour(hcProperty* property);
    void EditCondition(hcProperty* property);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

    wxString m_title;
    int m_joinCountdown = 0;
    wxBoxSizer* m_outer = nullptr;
    wxBoxSizer* m_rows = nullptr;
    wxBoxSizer* m_currentRow = nullptr;
    wxFont m_titleFont;
    int m_titleHeight = 0;
    bool m_ready = false;
    bool m_collapsed = false;
    bool m_titled = false;
    bool m_detached = false;
    bool m_frozen = false;
    std::vector<PropertyControlBase*> m_controls;
    std::vector<hcProperty*> m_properties;
    std::vector<wxWindow*> m_rowWindows;
};
