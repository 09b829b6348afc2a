/*
 * Builds a pane in a frame of its own and searches panes and window trees for what a test wants to
 * check. FindRow and FindGroup read the pane's current containers on each call, so their results
 * hold only until the pane replaces its rows. FindInspector walks down from any window and returns
 * the first pane it meets.
 */
#include "InspectorTestSupport.h"

#include "EditorTestSupport.h"
#include "engine/core/properties/hcProperty.h"

#include <wx/sizer.h>

namespace inspectortest {

Row FindRow(PropertyPane* pane, const std::string& name, int nth, const std::string& group)
{
    int seen = 0;
    for (wxPropertyContainer* container : pane->GetContainers()) {
        if (!group.empty() && container->GetTitle().utf8_string() != group) continue;
        const auto& controls = container->GetControls();
        // The counter moves only on a name match: with nth 1, the first match compares 0 and the
        // second compares 1 and returns.
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i]->GetProperty()->GetName() == name && seen++ == nth)
                return Row{container, static_cast<int>(i), controls[i]};
    }
    return Row{};
}

wxPropertyContainer* FindGroup(PropertyPane* pane, const std::string& title)
{
    for (wxPropertyContainer* container : pane->GetContainers())
        if (container->GetTitle().utf8_string() == title) return container;
    return nullptr;
}

PropertyPane* FindInspector(wxWindow* top)
{
    if (auto* pane = dynamic_cast<PropertyPane*>(top)) return pane;
    for (wxWindow* child : top->GetChildren())
        if (PropertyPane* found = FindInspector(child)) return found;
    return nullptr;
}

PaneFrame::PaneFrame()
{
    frame = new wxFrame(nullptr, wxID_ANY, "Inspector", wxPoint(20, 20), wxSize(320, 700));
    pane = new PropertyPane(frame, nullptr, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(pane, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    editortest::YieldOnce();
}

PaneFrame::~PaneFrame()
{
    // wxWidgets deletes a top-level window later, from its event loop, hence the yield after it.
    frame->Destroy();
    editortest::YieldOnce();
}

} // namespace inspectortest
