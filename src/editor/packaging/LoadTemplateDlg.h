#pragma once
// "New project from template": every template of the root's templates folder in a list of rows (picture,
// name in large type, description), from which " New " picks one. The main window then starts an unsaved
// project from the chosen file.
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/vlbox.h>

#include <memory>
#include <string>
#include <vector>

class RichTextBlock;
class wxBitmap;

class wxTemplateListBox : public wxVListBox
{
public:
    struct TemplateEntry
    {
        wxString name;
        std::shared_ptr<wxBitmap> thumbnail; // none when the template has no readable picture
        wxString path;
        std::shared_ptr<RichTextBlock> description;
    };

    wxTemplateListBox(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "wxVListBox");
    ~wxTemplateListBox() override;

    // Rebuilds the rows from the templates folder; the first row is selected.
    void LoadTemplates();
    // The selected template's path, or empty.
    wxString GetSelectedTemplatePath() const;
    const std::vector<TemplateEntry>& GetEntries() const { return m_entries; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const override;
    wxCoord OnMeasureItem(size_t row) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t row) const override;
    virtual void PaintEmptyList(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    std::vector<TemplateEntry> m_entries;
    wxFont m_nameFont;
    wxFont m_textFont;
};

class LoadTemplateDlg : public wxDialog
{
public:
    LoadTemplateDlg(wxWindow* parent, wxWindowID id);

    const wxString& GetTemplatePath() const { return m_path; }
    wxTemplateListBox* GetList() const { return m_list; }
    wxButton* GetNewButton() const { return m_new; }

    // Takes the selected template as the result (what " New " does before closing the dialog).
    void Choose();
    void OnNew(wxCommandEvent& event);

private:
    wxTemplateListBox* m_list = nullptr;
    wxButton* m_new = nullptr;
    wxString m_path;
};
