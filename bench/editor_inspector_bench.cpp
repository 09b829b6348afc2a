// The property inspector under a virtual display (run it under xvfb-run), on an owner of 60 properties in six
// groups. Ratios: Rebuild60 / BareControls60 (the inspector's rows against creating the same bare controls,
// expected at most about 3), Signals1000 / SingleRebuild (1,000 properties-changed signals in one tick cost one
// rebuild, about 1) and RefreshValues / SingleRebuild (refreshing values after a drag, at most about 0.2).
#include "EditorBench.h"
#include "editor/inspector/properties/PropertyPane.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/core/properties/hcPropertyOwner.h"
#include "engine/core/properties/hcPropertySet.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

namespace {

// Ten rows per group: four numbers, two texts, a flag, a choice, a slider and a number pair.
struct Owner : hcPropertyOwner
{
    // In each group the first four numbers back the rows "Number 0" to "Number 3", and indexes 4
    // and 5 back the two halves of the pair.
    float numbers[6][6] = {};
    std::string texts[6][2];
    bool flags[6] = {};
    int32_t choices[6] = {};
    float sliders[6] = {};
    // The set receives the addresses of these fields, not copies, so the owner must stay alive and
    // in place while a pane shows it.
    void FillPropertySet(hcPropertySet* set) override
    {
        for (int g = 0; g < 6; ++g) {
            set->AddTitle("Group " + std::to_string(g));
            for (int i = 0; i < 4; ++i) set->AddFloat("Number " + std::to_string(i), &numbers[g][i], -1e6f, 1e6f);
            for (int i = 0; i < 2; ++i) set->AddString("Text " + std::to_string(i), &texts[g][i]);
            set->AddBool("Flag", &flags[g]);
            set->AddEnum("Choice", &choices[g])->AddChoice("One")->AddChoice("Two")->AddChoice("Three");
            set->AddSlider("Slider", &sliders[g], 0, 1);
            // The unnamed float that follows is the second half of this pair, so the two must stay
            // adjacent. A group thus adds eleven values in ten rows.
            set->AddFloat("Pair", &numbers[g][4], -1e6f, 1e6f)->SetOption(1);
            set->AddFloat("", &numbers[g][5], -1e6f, 1e6f);
        }
    }
};

struct Host
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Bench", wxPoint(0, 0), wxSize(320, 900));
    PropertyPane* pane = new PropertyPane(frame, nullptr, true);
    Owner owner;
    Host()
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(pane, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Laying out at once gives the pane its real size before SetOwner fills it.
        frame->Layout();
        pane->SetOwner(&owner, true);
    }
    ~Host()
    {
        // Destroy only schedules a top-level frame for deletion, and the idle pass lets wxWidgets
        // carry it out. Both happen in the destructor body, while owner, which the pane's
        // properties point into, still exists.
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
};

void BareControls60(benchmark::State& state)
{
    Host host;
    wxWindow* parent = host.pane;
    for (auto _ : state) {
        auto* panel = new wxPanel(parent);
        auto* column = new wxBoxSizer(wxVERTICAL);
        wxArrayString choices;
        choices.Add("One");
        choices.Add("Two");
        choices.Add("Three");
        for (int g = 0; g < 6; ++g) {
            // Nine rows a group: six text fields, a check box, a combo box and a slider, with a
            // second text field on row 5. That is ten controls a group and 60 in all, besides the
            // captions.
            for (int i = 0; i < 9; ++i) {
                auto* row = new wxBoxSizer(wxHORIZONTAL);
                row->Add(new wxStaticText(panel, wxID_ANY, "Caption"), 1);
                wxWindow* control = nullptr;
                if (i == 6) control = new wxCheckBox(panel, wxID_ANY, "");
                else if (i == 7) control = new wxComboBox(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, choices, wxCB_READONLY);
                else if (i == 8) control = new wxSlider(panel, wxID_ANY, 0, 0, 50);
                else control = new wxTextCtrl(panel, wxID_ANY, "0");
                row->Add(control, 2, wxEXPAND);
                if (i == 5) row->Add(new wxTextCtrl(panel, wxID_ANY, "0"), 2, wxEXPAND);
                column->Add(row, 0, wxEXPAND);
            }
        }
        panel->SetSizerAndFit(column);
        // A child window is deleted at once, unlike a frame, so panels do not pile up under the
        // pane from one round to the next. The deletion is timed along with the creation.
        panel->Destroy();
    }
}
BENCHMARK(BareControls60)->Unit(benchmark::kMillisecond);

void Rebuild60(benchmark::State& state)
{
    Host host;
    // The owner is the one already shown, so the figure holds only as long as SetOwner rebuilds
    // for an unchanged owner.
    for (auto _ : state) host.pane->SetOwner(&host.owner, true);
}
BENCHMARK(Rebuild60)->Unit(benchmark::kMillisecond);

void SingleRebuild(benchmark::State& state)
{
    Host host;
    for (auto _ : state) {
        host.pane->GetPropertySet()->NotifyChanged();
        host.pane->Tick();
    }
}
BENCHMARK(SingleRebuild)->Unit(benchmark::kMillisecond);

void Signals1000(benchmark::State& state)
{
    Host host;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnPropertiesChanged);
        // One Tick follows all thousand signals. Moving it into the inner loop would measure up to
        // a thousand rebuilds instead of the merging of signals into one.
        host.pane->Tick();
    }
}
BENCHMARK(Signals1000)->Unit(benchmark::kMillisecond);

void RefreshValues(benchmark::State& state)
{
    Host host;
    for (auto _ : state) {
        // The field is written directly, with no signal, so the pane can learn of it only by
        // reading the value again. The number differs each round, so there is one changed value to
        // show.
        host.owner.numbers[0][0] += 1; // as a drag moves the object
        host.pane->RefreshValues();
    }
}
BENCHMARK(RefreshValues)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunEditorBenchmarks(argc, argv); }
