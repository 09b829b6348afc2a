#pragma once
// The markup source editor: a styled-text control with XML colouring of the markup vocabulary, a fixed-pitch
// font, automatic indentation, element templates, automatic end tags and quote pairs, Tab between attribute
// values, schema-driven completion (Ctrl+Space, Ctrl+J and the context menu) and a change notification one
// second after the last edit.
#include <wx/event.h>
#include <wx/window.h>

#include <memory>
#include <string>
#include <vector>

class MarkupContext;
class wxColour;
class wxStyledTextCtrl;
class wxStyledTextEvent;
class wxTimer;
class wxTimerEvent;

// Raised by the editor (its id, the editor as object) once the text has rested a second after a change.
wxDECLARE_EXPORTED_EVENT(, wxEVT_MARKUP_CHANGED, wxCommandEvent);

class wxTMLEditor : public wxWindow
{
public:
    wxTMLEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int fontSize, long style);
    ~wxTMLEditor() override;

    // Replaces the whole text, the undo history emptied and the modified flag set to the value given. With
    // hideRoot an enclosing "Resources" root is held back and only the inner text shown; a text without one is
    // not loaded.
    void SetMarkup(const wxString& text, bool hideRoot, bool modified);
    void SetMarkupUtf8(const std::string& text, bool hideRoot, bool modified);
    // The text; with wrap, between the held root lines (or the default ones).
    wxString GetMarkup(bool wrap) const;
    std::string GetMarkupUtf8(bool wrap) const;
    bool IsEmpty() const;
    bool IsModified() const { return m_modified; }

    int GetZoom() const;
    void SetZoom(int zoom);
    void SetWordWrap(bool wrap);
    void SetTemplates(bool templates) { m_templates = templates; }

    // Completion at the caret: the end tag, a value list or the schema lists.
    void ShowCompletion();
    void ShowSchemaCompletion(const MarkupContext& context);
    void ShowAssetNameCompletion(const std::string& kind, size_t typed);

    wxStyledTextCtrl* GetTextControl() const { return m_text; }
    // The entries of the completion list shown last and how many bytes they replace.
    const std::vector<std::string>& GetShownEntries() const { return m_shownEntries; }
    size_t GetShownTyped() const { return m_shownTyped; }

    // How the colour entry asks for a colour: the colour dialog unless a test replaces it. False: cancelled.
    using ColourChooser = bool (*)(wxWindow* parent, wxColour& colour);
    static void SetColourChooser(ColourChooser chooser);

private:
    void OnTextChanged(wxStyledTextEvent& event);
    void OnChangeTimer(wxTimerEvent& event);
    void OnCharAdded(wxStyledTextEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnAutoCompSelection(wxStyledTextEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    bool SelectNextValue();
    bool SelectPreviousValue();
    void ShowList(const std::vector<std::string>& entries, size_t typed);
    MarkupContext ScanTo(long length) const;
    char CharAt(long position) const;
    void SetCaret(long position);

    wxStyledTextCtrl* m_text = nullptr;
    std::unique_ptr<wxTimer> m_timer;
    bool m_modified = false;
    bool m_templates = true;
    std::string m_rootPrefix;
    std::string m_rootSuffix;
    std::vector<std::string> m_shownEntries;
    size_t m_shownTyped = 0;
};
