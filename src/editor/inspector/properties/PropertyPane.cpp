/*
 * Shows one owner's properties as a scrolled column of collapsible groups and hint balloons, or a
 * label when there is no owner. SetOwner drops the old rows, has the owner fill a new property set
 * and calls Rebuild to turn that set into windows. Rows dropped while an edit handler or modal
 * editor runs are parked in the doomed lists. A timer tick frees them once nothing is busy, then
 * carries out the rebuild and the dialogue request that handlers have flagged.
 */
#include "editor/inspector/properties/PropertyPane.h"

#include "editor/app/EditorDialogueNotifier.h"
#include "editor/app/HelpPages.h"
#include "editor/app/IconRegistry.h"
#include "editor/inspector/properties/PropertyContainer.h"
#include "editor/inspector/properties/PropertyEvents.h"
#include "engine/core/properties/hcPropertyOwner.h"
#include "engine/core/properties/tesPropMessage.h"
#include "engine/scene/hcObject.h"
#include "story/model/tesObject.h"

#include <wx/dcbuffer.h>
#include <wx/weakref.h>

// ---- wxMessageBalloon ----

wxMessageBalloon::wxMessageBalloon(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                                   const wxSize& size)
    : wxWindow(parent, id, pos, size),
      m_text(text),
      m_font(wxFontInfo(9).Family(wxFONTFAMILY_DEFAULT))
{
    // wxAutoBufferedPaintDC in OnPaint needs this style, which also keeps the background from
    // being erased before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, &wxMessageBalloon::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        wxCommandEvent click(wxEVT_BALLOON_CLICKED, GetId());
        click.SetEventObject(this);
        wxPostEvent(GetEventHandler(), click);
    });
}

// Breaks greedily at the last space before a line overruns. If every character were 10 pixels
// wide, "aa bb cc" at width 50 reaches 60 at the second space, so the first space becomes a line
// break; the next pass counts from that break, measures "bb cc" as 50 and stops. A word with no
// earlier space on its line stays whole, even when it is too wide.
wxString wxMessageBalloon::WrapText(wxDC& dc, const wxString& source, int width)
{
    wxString text = source;
    // Each pass either finishes or turns one space into a line break, so the loop ends.
    for (;;) {
        wxArrayInt extents;
        // The loop indexes extents by character, so a failed or mismatched measurement returns the
        // text as wrapped so far.
        if (text.empty() || !dc.GetPartialTextExtents(text, extents) || extents.size() != text.length()) return text;
        int lineStart = 0;
        long lastSpace = -1;
        bool broke = false;
        for (size_t i = 0; i < text.length(); ++i) {
            const wxUniChar c = text[i];
            const bool atEnd = i + 1 == text.length();
            if (c == ' ' || c == '\n' || atEnd) {
                const int used = extents[i] - lineStart;
                if (used > width && lastSpace >= 0) {
                    text[static_cast<size_t>(lastSpace)] = '\n';
                    broke = true;
                    break;
                }
            }
            if (c == '\n') {
                lineStart = extents[i];
                lastSpace = -1;
            } else if (c == ' ') {
                lastSpace = static_cast<long>(i);
            }
        }
        if (!broke) return text;
    }
}

void wxMessageBalloon::DrawCentredLines(wxDC& dc, const wxString& text, const wxRect& box, int lineHeight)
{
    // The null escape character turns off wxSplit's backslash handling, so backslashes are drawn
    // as written.
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    // Text taller than the box starts at its top edge instead of above it. Two 12-pixel lines in a
    // box 40 high at y 12 start at 12 + 20 - 12 = 20.
    int top = box.y + std::max(0, box.height / 2 - static_cast<int>(lines.size()) * lineHeight / 2);
    for (const wxString& whole : lines) {
        const wxString line = whole.Left(200);
        const int lineWidth = dc.GetTextExtent(line).x;
        dc.DrawText(line, box.x + box.width / 2 - lineWidth / 2, top);
        top += lineHeight;
    }
}

void wxMessageBalloon::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const int w = size.x, h = size.y;
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    dc.GradientFillLinear(wxRect(1, 9, w - 1, h - 9), *wxWHITE, wxColour(255, 255, 192), wxDOWN);
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(1, 9, w - 1, h - 9);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRoundedRectangle(0, 8, w, h - 8, 5);
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(77)) dc.DrawIcon(*icon, w / 2 - 8, 0);
    dc.SetFont(m_font);
    dc.SetTextForeground(*wxBLACK);
    DrawCentredLines(dc, WrapText(dc, m_text, w - 8), wxRect(4, 12, w - 8, h - 16), 12);
}

// ---- PropertyPane ----

PropertyPane::PropertyPane(wxWindow* parent, EditorApp* application, bool listen)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(250, -1), wxBORDER_STATIC | wxTAB_TRAVERSAL,
                       "panel"),
      m_application(application),
      m_listens(listen),
      m_timer(this)
{
    SetBackgroundColour(*wxWHITE);
    m_sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_sizer);
    SetScrollRate(0, 32);
    if (m_application != nullptr) {
        m_manipulator = m_application->GetSceneManipulator();
        if (m_manipulator != nullptr) m_manipulator->AddObserver(this);
        m_application->AddObserver(this);
    }
    // Forced, because an unchanged owner returns early and the empty label would not be built. The
    // sizer must exist by now.
    SetOwner(nullptr, true);
    // Every pane hears of owners being destroyed; only a listening pane takes requests.
    hcPropertyNotifier::Get()->AddObserver(this);
    m_collapsedGroups.insert("Scripted events");
    m_collapsedGroups.insert("Vocal");

    Bind(wxEVT_SIZE, &PropertyPane::OnSize, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    Bind(wxEVT_BALLOON_CLICKED, [this](wxCommandEvent& e) {
        if (!m_rebuilding) OpenHintPage(e.GetId());
    });
    Bind(wxEVT_GROUP_EXPANDED, [this](wxCommandEvent& e) { OnGroupToggled(e, false); });
    Bind(wxEVT_GROUP_COLLAPSED, [this](wxCommandEvent& e) { OnGroupToggled(e, true); });
    Bind(wxEVT_PROPERTY_CHANGED, [this](wxCommandEvent&) { NotifyAll(&hcObserver<PropertyPane>::OnPropertyEdited); });
    Bind(wxEVT_DIALOGUE_LINE_REQUEST, [this](wxCommandEvent&) { m_dialoguePending = true; });
    Bind(wxEVT_KEY_DOWN, &PropertyPane::OnKeyDown, this);
    m_timer.Start(100);
}

PropertyPane::~PropertyPane()
{
    m_timer.Stop();
    // Controls point into the property sets, so they are detached and destroyed before any set is
    // deleted. DestroyChildren also takes the hidden doomed windows, which are still children.
    for (wxPropertyContainer* container : m_containers) container->DetachProperties();
    DestroyChildren();
    m_containers.clear();
    m_doomedWindows.clear();
    for (hcPropertySet* set : m_doomedSets) delete set;
    delete m_set;
    m_set = nullptr;
}

wxString PropertyPane::GetShownEmptyText() const
{
    return m_set == nullptr && m_emptyLabel != nullptr ? static_cast<wxStaticText*>(m_emptyLabel)->GetLabel()
                                                       : wxString();
}

void PropertyPane::DropRows()
{
    for (wxPropertyContainer* container : m_containers) container->DetachProperties();
    m_sizer->Clear(false);
    // Copied, because Destroy removes the child from the live list during the loop.
    const wxWindowList children = GetChildren();
    // While an edit handler or a modal editor of these rows runs, its control and property are on the stack:
    // the rows are hidden now and freed by the next tick after it has returned.
    const bool defer = RowsBusy();
    for (wxWindow* child : children) {
        if (!defer) {
            child->Destroy();
            continue;
        }
        child->Hide();
        // A window still waiting from an earlier drop is a child too and gets listed again; its
        // weak references go null on the first Destroy, so it is destroyed once.
        m_doomedWindows.emplace_back(child);
    }
    m_containers.clear();
    m_currentContainer = nullptr;
    m_emptyLabel = nullptr;
    if (m_set != nullptr) {
        m_set->RemoveObserver(this);
        if (defer) m_doomedSets.push_back(m_set);
        else delete m_set;
        m_set = nullptr;
    }
}

bool PropertyPane::RowsBusy() const
{
    return PropertyEditScope::Active() || RowModalScope::Active();
}

void PropertyPane::FreeDoomedRows()
{
    for (const wxWeakRef<wxWindow>& window : m_doomedWindows)
        if (window) window->Destroy();
    m_doomedWindows.clear();
    for (hcPropertySet* set : m_doomedSets) delete set;
    m_doomedSets.clear();
}

void PropertyPane::SetOwner(hcPropertyOwner* owner, bool force)
{
    if (owner == m_owner && !force) return;
    // OnPropertiesChanged ignores notifications while this is true; otherwise filling the set
    // could flag a rebuild, which would fill a set again on the next tick, and so on.
    m_updating = true;
    Freeze();
    DropRows();
    m_owner = owner;
    // A scene object's rows are its engine object's: that object may be replaced under the wrapper.
    m_ownerPart = nullptr;
    if (auto* wrapper = dynamic_cast<tesObject*>(owner); wrapper != nullptr && wrapper->GetEngineObject() != nullptr)
        m_ownerPart = static_cast<hcPropertyOwner*>(wrapper->GetEngineObject());
    if (owner != nullptr) {
        m_set = new hcPropertySet();
        m_set->SetNotifySuppressed(true);
        owner->FillPropertySet(m_set);
        m_set->RefreshAll();
        m_set->SetNotifySuppressed(false);
        m_set->AddObserver(this);
    }
    Rebuild();
    Thaw();
    m_updating = false;
}

void PropertyPane::Rebuild()
{
    Freeze();
    if (!m_containers.empty() || m_emptyLabel != nullptr) {
        // Rows of the same set are rebuilt: take them away but keep the set.
        hcPropertySet* kept = m_set;
        // DropRows deletes or parks whatever m_set points to, so the pointer is hidden from it and
        // restored afterwards.
        m_set = nullptr;
        DropRows();
        m_set = kept;
    }
    // Until this is cleared, group events still record their state but skip the layout, which
    // FitContent does once at the end.
    m_rebuilding = true;
    ++m_rebuildCount;
    if (m_set == nullptr) {
        auto* label = new wxStaticText(this, wxID_ANY, m_emptyText, wxDefaultPosition, wxDefaultSize,
                                       wxALIGN_CENTRE_HORIZONTAL, "staticText");
        label->SetFont(wxFontInfo(10).Family(wxFONTFAMILY_DEFAULT).Bold());
        label->SetForegroundColour(*wxBLACK);
        m_sizer->Add(label, 1, wxEXPAND);
        m_emptyLabel = label;
    } else {
        const uint32_t count = m_set->GetCount();
        for (uint32_t i = 0; i < count; ++i) {
            hcProperty* property = m_set->GetProperty(i);
            if (property == nullptr) continue;
            if (property->GetType() == PROPERTY_TITLE) {
                m_currentContainer = new wxPropertyContainer(this, wxID_ANY, wxString::FromUTF8(property->GetName()));
                m_sizer->Add(m_currentContainer, 0, wxEXPAND);
                m_containers.push_back(m_currentContainer);
            } else if (property->GetType() == PROPERTY_MESSAGE) {
                // A balloon does not close the current group: properties that follow it still join
                // the group above.
                AddMessageRow(static_cast<const tesPropMessage*>(property));
            } else {
                if (m_currentContainer == nullptr) {
                    m_currentContainer = new wxPropertyContainer(this, wxID_ANY, wxEmptyString);
                    m_sizer->Add(m_currentContainer, 0, wxEXPAND);
                    m_containers.push_back(m_currentContainer);
                }
                m_currentContainer->AddProperty(property);
            }
        }
        for (wxPropertyContainer* container : m_containers) {
            container->FinishRows();
            if (m_collapsedGroups.count(container->GetTitle()) != 0) container->SetCollapsed(true);
        }
    }
    m_rebuilding = false;
    FitContent();
    FocusRequestedRow();
    Thaw();
}

// The first matching control in an open group takes the focus, and the search stops there; a
// request inside a collapsed group is passed over.
void PropertyPane::FocusRequestedRow()
{
    for (wxPropertyContainer* container : m_containers) {
        if (container->IsCollapsed()) continue;
        for (PropertyControlBase* control : container->GetControls()) {
            if (!control->GetProperty()->HasFocus()) continue;
            control->GetControl()->SetFocus();
            if (auto* text = dynamic_cast<wxTextCtrl*>(control->GetControl())) text->SetInsertionPointEnd();
            return;
        }
    }
}

void PropertyPane::AddMessageRow(const tesPropMessage* message)
{
    // OnPaint gives the text a box 16 pixels shorter than the window, so three lines need 12 * 3 +
    // 16 = 52 pixels and get 36. Without a help topic the id is generated and negative, which
    // OpenHintPage ignores.
    auto* balloon = new wxMessageBalloon(this, message->GetHelpTopic() > 0 ? message->GetHelpTopic() : wxID_ANY,
                                         wxString::FromUTF8(message->GetText()), wxDefaultPosition,
                                         wxSize(-1, 12 * message->GetLineCount() + 16));
    m_sizer->Add(balloon, 0, wxEXPAND);
    m_sizer->AddSpacer(4);
}

void PropertyPane::FitContent()
{
    const wxSize client = GetClientSize();
    const wxSize minimum = m_sizer->CalcMin();
    SetVirtualSize(client.x, minimum.y);
    // Rows shorter than the window still get its full height, so the stretching empty label fills
    // the pane; taller ones, say 900 pixels in a 600-pixel window, keep 900 and scroll.
    m_sizer->SetDimension(0, 0, client.x, std::max(minimum.y, client.y));
    Layout();
}

void PropertyPane::RefreshValues()
{
    if (m_set == nullptr) return;
    // Without this, loading fresh values could reach OnPropertiesChanged and turn a plain refresh
    // into a rebuild.
    m_set->SetNotifySuppressed(true);
    for (wxPropertyContainer* container : m_containers) container->RefreshControls();
    m_set->SetNotifySuppressed(false);
}

void PropertyPane::Tick()
{
    // Nothing is rebuilt or freed under a running edit handler or a modal editor opened from a row.
    if (RowsBusy()) return;
    FreeDoomedRows();
    // However many changes came in since the last tick, they cost one rebuild. It is forced
    // because the owner is the same.
    if (m_rebuildPending) {
        m_rebuildPending = false;
        SetOwner(m_owner, true);
    }
    if (m_dialoguePending) {
        m_dialoguePending = false;
        EditorDialogueNotifier::Get()->RequestNewDialogue();
    }
}

void PropertyPane::OnSelectionChanged()
{
    if (m_manipulator == nullptr) return;
    OnInspect(m_manipulator->GetSingleSelection());
}

void PropertyPane::OnTransformFinished() { RefreshValues(); }

// Play and project changes empty the pane and restore nothing; rows come back with the next
// selection or owner request.
void PropertyPane::OnPlayStarting() { SetOwner(nullptr, true); }
void PropertyPane::OnPlayStopped() { SetOwner(nullptr, true); }
void PropertyPane::OnProjectCreated() { SetOwner(nullptr, true); }
void PropertyPane::OnProjectLoaded() { SetOwner(nullptr, true); }
void PropertyPane::OnProjectClosing() { SetOwner(nullptr, true); }

// Only flagged, since the change may come from a row's own edit handler, and rebuilding would
// replace the row under it.
void PropertyPane::OnPropertiesChanged()
{
    if (!m_updating) m_rebuildPending = true;
}

void PropertyPane::OnOwnerSelected(hcPropertyOwner* owner)
{
    if (m_listens) OnInspect(owner);
}

// Cannot wait for the tick, because the owner pointer is about to go stale. During an edit or
// modal editor DropRows still detaches the controls at once and delays only the freeing. Losing
// the engine object behind a wrapper counts as losing the owner.
void PropertyPane::OnOwnerDestroyed(hcPropertyOwner* owner)
{
    if (owner != nullptr && (owner == m_owner || owner == m_ownerPart)) {
        m_rebuildPending = false;
        SetOwner(nullptr, true);
    }
}

void PropertyPane::OnInspect(hcPropertyOwner* owner)
{
    if (owner != m_owner) SetOwner(owner, false);
}

void PropertyPane::OnSize(wxSizeEvent& event)
{
    Freeze();
    FitContent();
    Thaw();
    event.Skip();
}

void PropertyPane::OnGroupToggled(wxCommandEvent& event, bool collapsed)
{
    if (collapsed) m_collapsedGroups.insert(event.GetString());
    else m_collapsedGroups.erase(event.GetString());
    if (m_rebuilding) return;
    FitContent();
    Refresh();
}

// Key events do not travel up to parents, so this covers Alt+Enter only while the pane itself has
// the focus; text boxes send wxEVT_DIALOGUE_LINE_REQUEST instead.
void PropertyPane::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.AltDown() && !event.ControlDown() &&
        !event.ShiftDown()) {
        EditorDialogueNotifier::Get()->RequestNewDialogue();
        return;
    }
    event.Skip();
}

void PropertyPane::OpenHintPage(int number)
{
    static const char* const pages[] = {"hint_dialogue.html", "hint_noaudio.html", "hint_nomenu.html",
                                        "tes_actor.html"};
    // A missing page asks whether to go online: the balloon that was clicked stays while that is asked.
    RowModalScope modal;
    // Numbers are one-based: 3 opens pages[2], "hint_nomenu.html". Anything outside 1 to 4 does
    // nothing.
    if (number >= 1 && number <= 4) OpenHelpPage(pages[number - 1]);
}
