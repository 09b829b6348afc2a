/*
 * Shows a dynamic property's value by its label and lets the user choose another from a list, a
 * folder tree or a file dialog. A click on the button fills a fresh drop-down from the property's
 * provider; the drop-down reports the chosen label with wxEVT_VALUE_PICKED, and the value box
 * turns it back into a value and stores it. The file route has no drop-down: it checks the chosen
 * path against the root folder, may copy the file, and stores the resulting path. The property is
 * borrowed, and a null pointer means the box is detached, so code that has run a modal dialog must
 * test it again.
 */
#include "editor/inspector/properties/DynamicPicker.h"

#include "editor/app/IconRegistry.h"
#include "editor/app/RootFolder.h"
#include "editor/inspector/properties/PropertyEvents.h"
#include "engine/core/hcDebug.h"
#include "engine/dynamic/PickerPaths.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicProvider.h"
#include "platform/os/DisplayPath.h"

#include <wx/filedlg.h>
#include <wx/imaglist.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/weakref.h>

#include <filesystem>
#include <system_error>

wxDEFINE_EVENT(wxEVT_VALUE_PICKED, wxCommandEvent);

namespace {

using StringProvider = tesPropDynamicProvider<std::string>;

// Gives null for a null provider or one whose values are not strings; callers then keep the text
// as it stands.
StringProvider* Choices(tesPropDynamicProviderBase* provider) { return dynamic_cast<StringProvider*>(provider); }

void PopulateProvider(tesPropDynamicProviderBase* provider)
{
    provider->Populate();
    if (StringProvider* choices = Choices(provider)) choices->SetPopulated(true);
}

// Zero stands for "no icon" in both pickers: the list draws such a row without an icon and the
// tree adds the item with image -1.
int IconFor(tesPropDynamicProviderBase* provider, const std::string& label)
{
    if (!provider->HasIcons()) return 0;
    return IconRegistry::Get()->Find(provider->GetIconName(label));
}

// Tells the author (log and message box) why a chosen file was not stored.
void Refuse(wxWindow* parent, const std::string& text)
{
    // The text goes in as an argument and not as the format, because it can contain a file name
    // with a percent sign.
    LogWarning(hcDebug::Get(), "%s", text.c_str());
    wxMessageBox(wxString::FromUTF8(text), "Open file", wxOK | wxICON_WARNING, parent);
}

} // namespace

// ---- wxDynamicPropDialogBase ----

wxDynamicPropDialogBase::wxDynamicPropDialogBase(wxWindow* parent)
    : wxDialog(parent, 300, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxBORDER_STATIC | wxSTAY_ON_TOP),
      m_timer(this)
{
    // Its notifications travel on to the value box, as a child window's do.
    SetExtraStyle(GetExtraStyle() & ~wxWS_EX_BLOCK_EVENTS);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckFocus(); });
    // The timer keeps running while the drop-down is hidden; CheckFocus returns at once in that
    // state.
    m_timer.Start(100);
}

// A focus of null, as when another application is in front, counts as elsewhere and hides the
// drop-down. It is hidden and not destroyed, because the value box still points to it; the next
// click on the button clears it away.
void wxDynamicPropDialogBase::CheckFocus()
{
    if (!IsShown()) return;
    wxWindow* focus = wxWindow::FindFocus();
    // Looks one level up, which is enough while the list or tree sits directly in the dialog. A
    // control nested deeper would count as outside and close the drop-down.
    if (focus == this || (focus != nullptr && focus->GetParent() == this)) return;
    for (wxWindow* watched : m_watched)
        if (focus == watched) return;
    Hide();
}

// The event is processed at once, so the receiver's handler runs inside this call and must not
// delete the drop-down before it returns.
void wxDynamicPropDialogBase::RaisePicked(const wxString& label)
{
    wxCommandEvent picked(wxEVT_VALUE_PICKED, GetId());
    picked.SetString(label);
    picked.SetEventObject(this);
    GetEventHandler()->ProcessEvent(picked);
}

// ---- list picker ----

wxDynamicPropListBox::wxDynamicPropListBox(wxWindow* parent, wxWindowID id)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(200, 100), wxBORDER_NONE),
      m_font(wxFontInfo(10).Family(wxFONTFAMILY_DEFAULT))
{
    SetBackgroundColour(*wxWHITE);
    // The selection follows the pointer, so the highlighted row is the one a press will pick.
    // Below the last row the hit test gives -1, which clears the selection.
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        const int row = VirtualHitTest(e.GetY());
        if (row != GetSelection()) SetSelection(row);
        e.Skip();
    });
    // Reports the row the motion handler selected, or -1 when there is none, which PickRow
    // rejects. The event is not skipped, so the list's own handling of the press does not follow.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        wxCommandEvent selected(wxEVT_LISTBOX, GetId());
        selected.SetInt(GetSelection());
        selected.SetEventObject(this);
        GetEventHandler()->ProcessEvent(selected);
    });
}

void wxDynamicPropListBox::AddItem(const wxString& label, int icon)
{
    m_rows.push_back({label, icon});
    // The base class scrolls, measures and draws by this count, so it has to grow together with
    // m_rows.
    SetItemCount(m_rows.size());
}

// GetPopupHeight counts with the same 16 pixels a row; change both together.
wxCoord wxDynamicPropListBox::OnMeasureItem(size_t) const { return 16; }

void wxDynamicPropListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (!IsSelected(n)) return;
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    dc.SetPen(wxPen(highlight, 1));
    dc.SetBrush(wxBrush(highlight));
    dc.DrawRectangle(rect);
}

void wxDynamicPropListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_rows.size()) return;
    dc.SetFont(m_font);
    dc.SetTextForeground(IsSelected(n) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : *wxBLACK);
    const Row& row = m_rows[n];
    // A row without an icon, or whose icon the registry lacks, starts its text at 4 pixels; with
    // an icon the text starts at 21, to the right of it.
    const wxIcon* icon = row.icon != 0 ? IconRegistry::Get()->GetIcon(row.icon) : nullptr;
    if (icon == nullptr) {
        dc.DrawText(row.label, rect.x + 4, rect.y);
    } else {
        dc.DrawIcon(*icon, rect.x + 1, rect.y);
        dc.DrawText(row.label, rect.x + 21, rect.y);
    }
}

wxDynamicPropListDialog::wxDynamicPropListDialog(wxWindow* parent) : wxDynamicPropDialogBase(parent)
{
    m_list = new wxDynamicPropListBox(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { PickRow(e.GetInt()); });
}

void wxDynamicPropListDialog::AddItem(const wxString& label, int icon) { m_list->AddItem(label, icon); }

void wxDynamicPropListDialog::PickRow(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_list->GetItemCount()) return;
    RaisePicked(m_list->GetRowLabel(static_cast<size_t>(row)));
}

// The height follows the row count up to a limit, beyond which the list scrolls: 0 or 1 row gives
// 16, 3 rows give 48, 5 give 80, and 6 or more give 96.
int wxDynamicPropListDialog::GetPopupHeight() const
{
    const size_t rows = m_list->GetItemCount();
    if (rows < 2) return 16;
    if (rows > 5) return 96;
    return 16 * static_cast<int>(rows);
}

// ---- tree picker ----

wxDynamicPropTreeCtrl::wxDynamicPropTreeCtrl(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxSize(200, 100),
                 wxBORDER_NONE | wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT)
{
    m_images = new wxImageList(16, 16, true);
    // The order fixes the image numbers used below: the first becomes image 0, for folders, and
    // the second image 1, for "(None)". A missing icon is replaced by a plain bitmap, since
    // skipping it would shift the numbers.
    for (const int slot : {8, 15}) {
        const wxIcon* icon = IconRegistry::Get()->GetIcon(slot);
        if (icon != nullptr && icon->IsOk()) m_images->Add(*icon);
        else m_images->Add(wxBitmap(16, 16));
    }
    // SetImageList leaves ownership with the caller, so the destructor deletes the list.
    SetImageList(m_images);
    Bind(wxEVT_KEY_DOWN, &wxDynamicPropTreeCtrl::OnKeyDown, this);
    Reset();
}

wxDynamicPropTreeCtrl::~wxDynamicPropTreeCtrl()
{
    // The control lets go of the images before they are deleted, as the base class destructor
    // still runs after this one.
    SetImageList(nullptr);
    delete m_images;
}

// Leaves the hidden root with the one entry "(None)". The folder map must be emptied too, since
// its item ids die with the items; m_iconImages stays valid because the image list is kept.
void wxDynamicPropTreeCtrl::Reset()
{
    DeleteAllItems();
    m_folders.clear();
    m_root = AddRoot("");
    m_insertion = m_root;
    AppendItem(m_root, "(None)", 1, 1, new ItemData(ItemData::None));
}

// Gives -1 for an invalid item and for the hidden root, which is added without data. The cast
// relies on items being created with ItemData or with nothing.
int wxDynamicPropTreeCtrl::GetKind(const wxTreeItemId& item) const
{
    if (!item.IsOk()) return -1;
    const auto* data = static_cast<const ItemData*>(GetItemData(item));
    return data != nullptr ? data->kind : -1;
}

// Sets where the following AddItem calls put their entries. A folder met before is found by its
// key; otherwise it is created below the root, which also serves when no folder results.
void wxDynamicPropTreeCtrl::SetFolder(const std::string& path)
{
    const auto known = m_folders.find(picker_paths::FolderKey(path));
    if (known != m_folders.end()) {
        m_insertion = known->second;
        return;
    }
    const wxTreeItemId folder = GetOrCreateFolder(path, m_root);
    m_insertion = folder.IsOk() ? folder : m_root;
}

// Folders are keyed by their path from the start, so two folders of the same name in different
// places stay apart. For a normalised "A\B\C" the prefixes are "A", "A\B" and "A\B\C"; the item of
// the last one is returned. An empty path gives the parent itself.
wxTreeItemId wxDynamicPropTreeCtrl::GetOrCreateFolder(const std::string& path, const wxTreeItemId& parent)
{
    if (!parent.IsOk()) return wxTreeItemId();
    const std::string normal = picker_paths::NormaliseFolder(path);
    if (normal.empty()) return parent;
    // Walks the path one folder at a time (no recursion, however deep the path), creating what is missing.
    wxTreeItemId current = parent;
    size_t start = 0;
    // With "A\B" (size 3) the first round ends at 1 and sets start to 2; the second finds no
    // separator, ends at 3 and sets start to 4, which stops the loop.
    while (start <= normal.size()) {
        size_t end = normal.find('\\', start);
        if (end == std::string::npos) end = normal.size();
        const std::string prefix = normal.substr(0, end);
        const std::string key = picker_paths::FolderKey(prefix);
        const auto known = m_folders.find(key);
        if (known != m_folders.end()) {
            current = known->second;
        } else {
            const std::string name = normal.substr(start, end - start);
            current = AppendItem(current, wxString::FromUTF8(name), 0, 0, new ItemData(ItemData::Folder));
            m_folders[key] = current;
        }
        start = end + 1;
    }
    return current;
}

// Adds to the folder chosen last. An icon enters the image list on first use and its image number
// is remembered, so repeated fills do not add it again; one that cannot be loaded is not
// remembered and gives -1, no image.
wxTreeItemId wxDynamicPropTreeCtrl::AddItem(const wxString& text, int icon)
{
    int image = -1;
    if (icon != 0) {
        const auto known = m_iconImages.find(icon);
        if (known != m_iconImages.end()) {
            image = known->second;
        } else if (const wxIcon* picture = IconRegistry::Get()->GetIcon(icon); picture != nullptr && picture->IsOk()) {
            image = m_images->Add(*picture);
            m_iconImages[icon] = image;
        }
    }
    return AppendItem(m_insertion, text, image, image, new ItemData(ItemData::Choice));
}

void wxDynamicPropTreeCtrl::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        // Enter raises the same event as a double click, so the dialog handles both in one place.
        // The key is not skipped, so the control's own handling of it does not follow.
        wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, this, GetSelection());
        GetEventHandler()->ProcessEvent(activated);
        return;
    }
    case WXK_UP:
    case WXK_DOWN:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN: event.Skip(); return;
    default: return; // every other key is swallowed
    }
}

wxDynamicPropTreeDialog::wxDynamicPropTreeDialog(wxWindow* parent) : wxDynamicPropDialogBase(parent)
{
    m_tree = new wxDynamicPropTreeCtrl(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& e) { Activate(e.GetItem()); });
}

// Fills the tree from a flat series of path and name pairs. The reset comes first, so an
// unsuitable provider still leaves a tree with "(None)".
void wxDynamicPropTreeDialog::Populate(tesPropDynamicProviderBase* provider, const std::string& current)
{
    m_tree->Reset();
    if (provider == nullptr || provider->GetKind() != tesPropDynamicProviderBase::KindTree) return;
    auto* tree = dynamic_cast<tesPropDynamicTreeProvider*>(provider);
    if (tree == nullptr) return;
    PopulateProvider(provider);
    std::string folder;
    wxTreeItemId selected;
    for (const auto& [path, name] : tree->GetTree()) {
        // The folder is switched only when the path changes. For ("A", x), ("A", y), ("", z),
        // folder A is set once for x and y, and z goes back to the root.
        if (path != folder) {
            m_tree->ResetFolder();
            folder = path;
            if (!path.empty()) m_tree->SetFolder(path);
        }
        const wxTreeItemId item = m_tree->AddItem(wxString::FromUTF8(name), IconFor(provider, name));
        // When the name occurs in several folders, the last one is selected.
        if (name == current) selected = item;
    }
    if (selected.IsOk()) {
        m_tree->SelectItem(selected);
        m_tree->EnsureVisible(selected);
        m_tree->ScrollTo(selected);
    }
}

void wxDynamicPropTreeDialog::Activate(const wxTreeItemId& item)
{
    const int kind = m_tree->GetKind(item);
    // "(None)" passes this test and is raised by its text like a choice; the hidden root has kind
    // -1 and is dropped.
    if (kind < 0 || kind == wxDynamicPropTreeCtrl::ItemData::Folder) return;
    RaisePicked(m_tree->GetItemText(item));
}

// ---- wxDynamicPropComboBox ----

wxDynamicPropComboBox::wxDynamicPropComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                             const wxSize& size, long style)
    : wxWindow(parent, id, pos, size, style)
{
    m_field = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 15),
                             wxTE_READONLY | wxBORDER_NONE | wxTE_PROCESS_ENTER);
    m_button = new wxButton(this, wxID_ANY, wxString::FromUTF8("\xE2\x80\xA6"), wxDefaultPosition, wxSize(16, 17),
                            wxBU_EXACTFIT);
    m_button->SetFont(m_button->GetFont().Bold());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(2);
    row->Add(m_field, 1, wxTOP | wxLEFT, 2);
    row->Add(m_button, 0, wxEXPAND);
    SetSizer(row);
    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButton(); });
    // The box itself takes no input, so it hands the focus to the field, which is a watched window
    // and keeps an open drop-down in place.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_field->SetFocus(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Layout();
        // An open drop-down follows the box's new width and position but keeps its height.
        if (m_picker != nullptr) PlacePicker(m_picker->GetSize().y);
        // A colour set on the box does not reach the field by itself; it is passed on here, at the
        // next change of size.
        m_field->SetBackgroundColour(GetBackgroundColour());
        e.Skip();
    });
}

wxDynamicPropComboBox::~wxDynamicPropComboBox() { m_property = nullptr; }

// Null detaches the box: the text shown stays, but the button and picks do nothing any more.
void wxDynamicPropComboBox::SetProperty(tesPropDynamic* property)
{
    m_property = property;
    if (property != nullptr) SetDisplayValue(wxString::FromUTF8(property->ToString()));
}

wxString wxDynamicPropComboBox::GetDisplayValue() const { return m_field->GetValue(); }

// Expects a stored value, not a label, and shows its label where the provider has string choices;
// an empty value shows the placeholder. Without a property or provider the text is shown as given.
void wxDynamicPropComboBox::SetDisplayValue(const wxString& text)
{
    if (m_property == nullptr || m_property->GetProvider() == nullptr) {
        m_field->ChangeValue(text);
        return;
    }
    std::string shown = text.utf8_string();
    if (!shown.empty()) {
        if (StringProvider* choices = Choices(m_property->GetProvider())) choices->FindLabel(shown, shown);
    } else {
        shown = m_property->GetProvider()->GetPlaceholder();
    }
    m_field->ChangeValue(wxString::FromUTF8(shown));
}

void wxDynamicPropComboBox::ClosePicker()
{
    if (m_picker == nullptr) return;
    wxDynamicPropDialogBase* picker = m_picker;
    // The pointer is cleared before hiding, so nothing that runs during Hide finds a picker on its
    // way out.
    m_picker = nullptr;
    picker->Hide();
    picker->Destroy();
}

// Needs an existing picker. It opens below the box unless it would reach the screen's bottom: with
// the box's client area at y 1000 and 20 high, a picker of 98 would span 1018 to 1116, so on a
// screen 1080 high it goes above, from 900 to 998.
void wxDynamicPropComboBox::PlacePicker(int height)
{
    const wxSize box = GetSize();
    wxPoint corner = ClientToScreen(wxPoint(-2, box.y - 2));
    if (corner.y + height >= wxSystemSettings::GetMetric(wxSYS_SCREEN_Y)) corner = ClientToScreen(wxPoint(-2, -2 - height));
    m_picker->SetSize(corner.x, corner.y, box.x - 1, height);
}

void wxDynamicPropComboBox::OnButton()
{
    if (m_property == nullptr || m_property->GetProvider() == nullptr) return;
    // A picker that hid itself on losing the focus still exists here: it is replaced by a new one,
    // so that the choices are read again.
    if (m_picker != nullptr) {
        const bool shown = m_picker->IsShown();
        ClosePicker();
        if (shown) return; // a second click closes the drop-down
    }
    tesPropDynamicProviderBase* provider = m_property->GetProvider();
    switch (provider->GetKind()) {
    case tesPropDynamicProviderBase::KindList: {
        auto* list = new wxDynamicPropListDialog(this);
        PopulateProvider(provider);
        // A list provider whose values are not strings gives an empty drop-down.
        if (StringProvider* choices = Choices(provider))
            for (const auto& [label, value] : choices->GetEntries()) list->AddItem(wxString::FromUTF8(label), IconFor(provider, label));
        m_picker = list;
        break;
    }
    case tesPropDynamicProviderBase::KindTree: {
        auto* tree = new wxDynamicPropTreeDialog(this);
        tree->Populate(provider, m_property->ToString());
        m_picker = tree;
        break;
    }
    case tesPropDynamicProviderBase::KindFile: PickFile(provider); return;
    // The kinds that have no drop-down return before this point, so m_picker is set for everything
    // below.
    default: return;
    }
    m_picker->Bind(wxEVT_VALUE_PICKED, [this](wxCommandEvent& e) { OnValuePicked(e.GetString()); });
    PlacePicker(m_picker->GetPopupHeight() + 2);
    // Without these two, pressing the button could move the focus and let the timer hide the
    // drop-down first; the click would then open a new one instead of closing it.
    m_picker->AddWatchedWindow(m_field);
    m_picker->AddWatchedWindow(m_button);
    m_picker->Show();
    m_picker->SetFocus();
}

void wxDynamicPropComboBox::OnValuePicked(const wxString& label)
{
    if (m_property == nullptr) return;
    std::string value = label.utf8_string();
    // The variable is both the label searched for and the place that receives the value.
    if (StringProvider* choices = Choices(m_property->GetProvider())) choices->FindValue(value, value);
    // The owner's callback may re-select and rebuild the inspector, destroying this box: check before going on.
    wxWeakRef<wxDynamicPropComboBox> self(this);
    {
        PropertyEditScope scope;
        m_property->SetFromString(value);
    }
    if (!self) return;
    SetDisplayValue(wxString::FromUTF8(value));
    // Sent with the parent's id to the parent's handler, so it arrives like an edit of the
    // container's other rows. It is posted and thus handled after this method has returned.
    wxCommandEvent edited(wxEVT_PROPERTY_CHANGED, GetParent() != nullptr ? GetParent()->GetId() : GetId());
    edited.SetEventObject(this);
    wxPostEvent(GetParent() != nullptr ? GetParent()->GetEventHandler() : GetEventHandler(), edited);
    // The picker is inside its own notification: destroy it once that has returned.
    if (m_picker != nullptr) {
        // The weak reference covers the picker being destroyed with this box before the delayed
        // call runs. As m_picker is already null, a click in between simply opens a new picker.
        wxWeakRef<wxDynamicPropDialogBase> picker(m_picker);
        m_picker = nullptr;
        picker->Hide();
        CallAfter([picker] {
            if (picker) picker->Destroy();
        });
    }
}

namespace {
wxDynamicPropComboBox::FileChooser g_fileChooser;
}

void wxDynamicPropComboBox::SetFileChooser(FileChooser chooser) { g_fileChooser = std::move(chooser); }

void wxDynamicPropComboBox::PickFile(tesPropDynamicProviderBase* provider)
{
    // Every dialog below is modal: the inspector keeps this box alive until the pick has returned. The box's
    // row may still be dropped meanwhile (another owner shown), which detaches it from its property: a file
    // chosen for it is then not stored.
    RowModalScope modal;
    std::string chosen;
    if (g_fileChooser) {
        chosen = g_fileChooser(provider->GetFileFilter());
    } else {
        wxFileDialog dialog(this, "Open file", wxEmptyString, wxEmptyString, wxString::FromUTF8(provider->GetFileFilter()),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK) chosen = dialog.GetPath().utf8_string();
    }
    // Cancelling gives an empty path. The property is tested here, after the dialog, because
    // SetProperty(nullptr) may have been called while it was open.
    if (chosen.empty() || m_property == nullptr) return;
    std::string root = GetRootFolder();
    if (root.empty()) root = std::filesystem::current_path().string();
    const picker_paths::StoredFile result = picker_paths::StoreChosenFile(root, chosen);
    std::string stored = result.stored;
    if (result.result == picker_paths::StoredFile::BadName) {
        Refuse(this, "\"" + chosen + "\" cannot be used: its name contains \"\\\". Rename the file and choose it again.");
        return;
    }
    if (result.result == picker_paths::StoredFile::Outside) {
        namespace fs = std::filesystem;
        // The folders of the source are dropped: "/art/lamp.png" is copied to lamp.png directly in
        // Assets.
        const std::string name = fs::path(chosen).filename().string();
        const wxString question = wxString::FromUTF8("\"" + chosen + "\" is outside the editor's folder, so the game could not find it.\n\n"
                                           "Copy it into the Assets folder and use the copy?");
        LogWarning(hcDebug::Get(), "The file \"%s\" is outside the root folder", chosen.c_str());
        wxMessageDialog ask(this, question, "Open file", wxYES_NO | wxICON_QUESTION);
        // The question is another modal dialog, so the property has to be tested once more before
        // anything is copied.
        if (ask.ShowModal() != wxID_YES || m_property == nullptr) return;
        std::error_code error;
        const fs::path target = fs::path(root) / "Assets" / name;
        if (fs::exists(target, error)) {
            Refuse(this, "\"" + platform::os::DisplayPath("Assets\\" + name) + "\" exists already; it was not replaced. Choose that file or rename the new one.");
            return;
        }
        // A failure here is not examined on its own: the copy then fails too and its error is the
        // one shown.
        fs::create_directories(target.parent_path(), error);
        if (!fs::copy_file(chosen, target, error)) {
            Refuse(this, "Could not copy \"" + chosen + "\" into the Assets folder: " + error.message());
            return;
        }
        LogNotice(hcDebug::Get(), "Copied \"%s\" into the Assets folder", chosen.c_str());
        // The file now lies in the Assets folder, so the path of the copy replaces the one worked
        // out for the original.
        stored = picker_paths::AssetsCopyPath(name);
    }
    wxWeakRef<wxDynamicPropComboBox> self(this);
    {
        PropertyEditScope scope;
        m_property->SetFromString(stored);
    }
    if (self) SetDisplayValue(wxString::FromUTF8(stored));
}
