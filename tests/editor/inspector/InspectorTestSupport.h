#pragma once
// Helpers of the inspector tests: finding rows by caption, a small owner whose rows a test describes, and a
// frame that hosts a pane on its own.
#include "editor/inspector/properties/PropertyContainer.h"
#include "editor/inspector/properties/PropertyPane.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/core/properties/hcPropertyOwner.h"
#include "engine/core/properties/hcPropertySet.h"

#include <wx/frame.h>

#include <functional>
#include <string>

namespace inspectortest {

// An owner whose rows are whatever the test's function adds; it announces its destruction as the model's
// owners do.
struct Owner : hcPropertyOwner
{
    std::function<void(hcPropertySet*)> fill;
    explicit Owner(std::function<void(hcPropertySet*)> f = {}) : fill(std::move(f)) {}
    virtual ~Owner() { hcPropertyNotifier::AnnounceDestroyed(this); }
    void FillPropertySet(hcPropertySet* set) override
    {
        if (fill) fill(set);
    }
};

// The control of a property: its container and control index.
struct Row
{
    wxPropertyContainer* container = nullptr;
    int index = -1;
    PropertyControlBase* control = nullptr;
    explicit operator bool() const { return control != nullptr; }
    template <class T>
    T* Get() const
    {
        return control != nullptr ? dynamic_cast<T*>(control->GetControl()) : nullptr;
    }
};

// The nth control (0-based) whose property is named name, in the given group ("" = any group).
Row FindRow(PropertyPane* pane, const std::string& name, int nth = 0, const std::string& group = "");
wxPropertyContainer* FindGroup(PropertyPane* pane, const std::string& title);
// The main inspector inside a window tree.
PropertyPane* FindInspector(wxWindow* top);

// A frame holding one pane (no application; listening to the property notifier).
struct PaneFrame
{
    PaneFrame();
    ~PaneFrame();
    wxFrame* frame = nullptr;
    PropertyPane* pane = nullptr;
};

} // namespace inspectortest
