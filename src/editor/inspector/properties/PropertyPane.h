#pragma once
// The property inspector: a scrolling pane that shows one property owner's set as collapsible groups of
// typed rows and keeps them current. It follows the scene view's selection and drags, hears inspect requests
// and properties-changed signals through the property notifier, and shows nothing whenever the shown owner
// may be freed: its destruction, play start and stop, a new or opened project.
#include "editor/app/EditorApp.h"
#include "engine/core/hcObservable.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/core/properties/hcPropertySet.h"
#include "story/app/tesSceneManipulator.h"

#include <wx/scrolwin.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <set>
#include <vector>

class PropertyPane;
class hcPropertyOwner;
class wxBoxSizer;
class wxPropertyContainer;
class tesPropMessage;

template <>
class hcObserver<PropertyPane> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    // A row of the pane edited its property.
    virtual void OnPropertyEdited() {}
};

// A hint row: the text in a pale balloon; a click opens the hint's help page.
class wxMessageBalloon : public wxWindow
{
public:
    wxMessageBalloon(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                     const wxSize& size);
    // Breaks the text at spaces so that no line is wider than width (a word wider than that stays whole).
    static wxString WrapText(wxDC& dc, const wxString& text, int width);

private:
    void OnPaint(wxPaintEvent& event);
    void DrawCentredLines(wxDC& dc, const wxString& text, const wxRect& box, int lineHeight);

    wxString m_text;
    wxFont m_font;
};

class PropertyPane : public wxScrolledWindow,
                     public hcObserver<tesSceneManipulator>,
                     public hcObserver<EditorApp>,
                     public hcObserver<hcPropertySet>,
                     public hcObserver<hcPropertyNotifier>,
                     public hcObservable<PropertyPane>
{
public:
    // With an application the pane follows its scene manipulator and its play and project hooks; with
    // listen it also takes inspect requests and properties-changed signals from the property notifier.
    PropertyPane(wxWindow* parent, EditorApp* application, bool listen);
    ~PropertyPane() override;

    void SetOwner(hcPropertyOwner* owner, bool force = false);
    hcPropertyOwner* GetOwner() const { return m_owner; }
    void SetEmptyText(const wxString& text) { m_emptyText = text; }
    // Reloads every control's value from its property without rebuilding the rows.
    void RefreshValues();
    // Runs what the 100 ms tick runs (tests and benchmarks call it instead of waiting).
    void Tick();

    const std::vector<wxPropertyContainer*>& GetContainers() const { return m_containers; }
    const std::set<wxString>& GetCollapsedGroups() const { return m_collapsedGroups; }
    hcPropertySet* GetPropertySet() const { return m_set; }
    bool IsRebuildPending() const { return m_rebuildPending; }
    // How many times the rows were built (tests tell a rebuild from a refresh by it).
    unsigned GetRebuildCount() const { return m_rebuildCount; }
    // The text shown without a set, or empty when a set is shown.
    wxString GetShownEmptyText() const;

    static void OpenHintPage(int number);

private:
    // hcObserver<tesSceneManipulator>
    void OnSelectionChanged() override;
    void OnTransformFinished() override;
    // hcObserver<EditorApp>
    void OnPlayStarting() override;
    void OnPlayStopped() override;
    void OnProjectCreated() override;
    void OnProjectLoaded() override;
    void OnProjectClosing() override;
    // hcObserver<hcPropertySet> and hcObserver<hcPropertyNotifier>
    void OnPropertiesChanged() override;
    void OnOwnerSelected(hcPropertyOwner* owner) override;
    void OnOwnerDestroyed(hcPropertyOwner* owner) override;

    void OnInspect(hcPropertyOwner* owner);
    void Rebuild();
    // Takes the rows and the set away: destroyed now, or after the edit handler on the stack has returned.
    void DropRows();
    void FreeDoomedRows();
    // An edit handler or a modal editor of a row is running: rows must not be freed now.
    bool RowsBusy() const;
    void AddMessageRow(const tesPropMessage* message);
    // Gives the keyboard focus to the first shown row whose property asks for it.
    void FocusRequestedRow();
    void FitContent();
    void OnSize(wxSizeEvent& event);
    void OnGroupToggled(wxCommandEvent& event, bool collapsed);
    void OnKeyDown(wxKeyEvent& event);

    hcPropertyOwner* m_owner = nullptr;
    // The owner whose members the rows are bound to when it is not the shown owner itself.
    hcPropertyOwner* m_ownerPart = nullptr;
    hcPropertySet* m_set = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    bool m_rebuilding = false;
    EditorApp* m_application = nullptr;
    tesSceneManipulator* m_manipulator = nullptr;
    bool m_listens = false;
    bool m_updating = false;
    bool m_rebuildPending = false;
    bool m_dialoguePending = false;
    wxString m_emptyText = "\n\nNo properties";
    wxTimer m_timer;
    wxPropertyContainer* m_currentContainer = nullptr;
    std::vector<wxPropertyContainer*> m_containers;
    std::set<wxString> m_collapsedGroups;
    wxWindow* m_emptyLabel = nullptr;
    unsigned m_rebuildCount = 0;
    // Rows and sets taken away while an edit was running, freed by the next tick.
    std::vector<wxWeakRef<wxWindow>> m_doomedWindows;
    std::vector<hcPropertySet*> m_doomedSets;
};
