#pragma once
// The value box of a dynamic property: a read-only field showing the value by its label and a "…" button
// that opens the provider's picker: a drop-down list, a drop-down tree of folders, or the "Open file"
// dialog. The drop-downs close themselves when the focus goes elsewhere.
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/vlbox.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class tesPropDynamic;
class tesPropDynamicProviderBase;
class wxButton;
class wxImageList;
class wxTextCtrl;

// Raised by a picker drop-down with the chosen label as its string.
wxDECLARE_EVENT(wxEVT_VALUE_PICKED, wxCommandEvent);

// A caption-less drop-down that hides itself when the focus is neither in it nor in a watched window.
class wxDynamicPropDialogBase : public wxDialog
{
public:
    explicit wxDynamicPropDialogBase(wxWindow* parent);
    void AddWatchedWindow(wxWindow* window) { m_watched.push_back(window); }
    virtual int GetPopupHeight() const { return 96; }
    // The focus check the timer runs every 100 ms.
    void CheckFocus();

protected:
    void RaisePicked(const wxString& label);

private:
    wxTimer m_timer;
    std::vector<wxWindow*> m_watched;
};

class wxDynamicPropListBox : public wxVListBox
{
public:
    wxDynamicPropListBox(wxWindow* parent, wxWindowID id);
    void AddItem(const wxString& label, int icon);
    wxString GetRowLabel(size_t row) const { return row < m_rows.size() ? m_rows[row].label : wxString(); }

private:
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;

    struct Row
    {
        wxString label;
        int icon = 0;
    };
    std::vector<Row> m_rows;
    wxFont m_font;
};

class wxDynamicPropListDialog : public wxDynamicPropDialogBase
{
public:
    explicit wxDynamicPropListDialog(wxWindow* parent);
    void AddItem(const wxString& label, int icon);
    int GetPopupHeight() const override;
    wxDynamicPropListBox* GetList() const { return m_list; }
    // Picks the row (as a press on it does).
    void PickRow(int row);

private:
    wxDynamicPropListBox* m_list;
};

class wxDynamicPropTreeCtrl : public wxTreeCtrl
{
public:
    class ItemData : public wxTreeItemData
    {
    public:
        enum Kind { None = 0, Folder = 1, Choice = 2 };
        explicit ItemData(Kind kind) : kind(kind) {}
        Kind kind;
    };

    wxDynamicPropTreeCtrl(wxWindow* parent, wxWindowID id);
    ~wxDynamicPropTreeCtrl() override;
    void Reset();
    void ResetFolder() { m_insertion = m_root; }
    void SetFolder(const std::string& path);
    wxTreeItemId GetOrCreateFolder(const std::string& path, const wxTreeItemId& parent);
    wxTreeItemId AddItem(const wxString& text, int icon);
    int GetKind(const wxTreeItemId& item) const;

private:
    void OnKeyDown(wxKeyEvent& event);

    wxTreeItemId m_root;
    wxTreeItemId m_insertion;
    wxImageList* m_images = nullptr;
    std::map<int, int> m_iconImages;
    std::map<std::string, wxTreeItemId> m_folders;
};

class wxDynamicPropTreeDialog : public wxDynamicPropDialogBase
{
public:
    explicit wxDynamicPropTreeDialog(wxWindow* parent);
    void Populate(tesPropDynamicProviderBase* provider, const std::string& current);
    int GetPopupHeight() const override { return 160; }
    wxDynamicPropTreeCtrl* GetTree() const { return m_tree; }
    // Picks the entry (as Enter or a double click on it does); folders are ignored.
    void Activate(const wxTreeItemId& item);

private:
    wxDynamicPropTreeCtrl* m_tree;
};

class wxDynamicPropComboBox : public wxWindow
{
public:
    wxDynamicPropComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~wxDynamicPropComboBox() override;
    void SetProperty(tesPropDynamic* property);
    void SetDisplayValue(const wxString& text);
    wxString GetDisplayValue() const;
    // The "…" button's click: opens (or closes) the picker.
    void OnButton();
    wxDynamicPropDialogBase* GetPicker() const { return m_picker; }
    wxTextCtrl* GetField() const { return m_field; }
    wxButton* GetButton() const { return m_button; }
    // Takes a picked label as a pick from the drop-down does.
    void OnValuePicked(const wxString& label);

    // Tests answer the "Open file" dialog through this (file filter in, chosen path or empty out); none
    // restores the dialog.
    using FileChooser = std::function<std::string(const std::string& filter)>;
    static void SetFileChooser(FileChooser chooser);

private:
    void PickFile(tesPropDynamicProviderBase* provider);
    void ClosePicker();
    void PlacePicker(int height);

    tesPropDynamic* m_property = nullptr;
    wxTextCtrl* m_field = nullptr;
    wxButton* m_button = nullptr;
    wxDynamicPropDialogBase* m_picker = nullptr;
};
