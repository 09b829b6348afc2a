// Pages, threads, screens, transition settings and backgrounds: their file forms, their inspector rows and
// the page's script events.
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/model/tesPage.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesThread.h"
#include "story/transitions/tesTransitionRegistry.h"
#include "StoryTestSupport.h"
#include "script/ScriptApi.h"

#include <gtest/gtest.h>

namespace {

// Loads pages, screens, transition settings and backgrounds from short XML texts and compares
// their fields, their saved form and their inspector rows with the expected ones. Small helpers
// join the parse, load and save steps so that a test can state a file form as one string. The
// script tests put an engine with one module into the engine holder; a page binds its handlers in
// CompileScripts and runs them through FireScriptEvent. A counter inside the module shows whether
// a handler really ran.
std::string Saved(const tesPageTransitionSettings& settings)
{
    hcXML xml("Transition");
    settings.Save(&xml);
    return xml.ToString();
}

// The holder chooses the element's tag and the page only fills the element in, which is why a
// screen has to be saved with "Screen" passed here.
std::string SavedPage(const tesPage& page, const char* tag = "Page")
{
    hcXML xml(tag);
    page.Save(&xml);
    return xml.ToString();
}

// Can be called again on the same page, which is how the tests check what a reload resets and what
// it keeps. Text that does not parse leaves the page untouched.
bool LoadPage(tesPage& page, const std::string& text)
{
    hcXML xml;
    return xml.Parse(text) && page.Load(&xml);
}

// Headings count as rows too, so names such as "Page" or "Events" appear in the result, in the
// order in which they were added.
std::vector<std::string> RowNames(hcPropertySet& set)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < set.GetCount(); ++i) names.push_back(set.GetAt(i)->GetName());
    return names;
}

bool HasRow(hcPropertySet& set, const std::string& name)
{
    const auto names = RowNames(set);
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TEST(TransitionSettings, ReadingRulesAndTheSavedForm)
{
    tesPageTransitionSettings settings;
    // A new object starts with one second, whereas a loaded element without "time" gives 0, as
    // checked below.
    EXPECT_EQ(settings.time, 1.0f);
    hcXML xml;
    ASSERT_TRUE(xml.Parse(R"(<Transition type="cross" rgb="#FF0000" color="#00FF00"/>)"));
    ASSERT_TRUE(settings.Load(&xml));
    // When both attributes are present "rgb" wins, so the colour is red and not green. It is
    // written back under the name "color" only.
    EXPECT_EQ(settings.color, hcColor(1, 0, 0, 1));
    EXPECT_EQ(settings.time, 0.0f);
    // A missing "pause" reads as true, so false has to be stated in the file.
    EXPECT_TRUE(settings.pause);
    EXPECT_EQ(Saved(settings), "<Transition type=\"cross\" time=\"0\" color=\"#FF0000\" pause=\"true\" />\n");

    // A time that is not finite becomes 0, for "nan" here and for "inf" further down, so neither
    // gets back into a file.
    ASSERT_TRUE(xml.Parse(R"(<Transition type="flash" time="nan" pause="false"/>)"));
    ASSERT_TRUE(settings.Load(&xml));
    // Without a colour attribute the colour is fully transparent black, not the red of the
    // previous load. Saving it takes eight digits with the alpha first, while an opaque colour is
    // written with six.
    EXPECT_EQ(settings.color, hcColor(0, 0, 0, 0));
    EXPECT_EQ(settings.time, 0.0f);
    EXPECT_FALSE(settings.pause);
    EXPECT_EQ(Saved(settings), "<Transition type=\"flash\" time=\"0\" color=\"#00000000\" pause=\"false\" />\n");
    ASSERT_TRUE(xml.Parse(R"(<Transition time="inf"/>)"));
    ASSERT_TRUE(settings.Load(&xml));
    EXPECT_EQ(settings.time, 0.0f);
    EXPECT_FALSE(settings.Load(nullptr));
}

TEST(TransitionSettings, TypeAndColorRows)
{
    const auto& names = tesTransitionRegistry::Get()->GetDisplayNameMap();
    // Index 0 belongs to "<Select type>", so registry entries count from 1: the first entry of the
    // map is choice 1. An id that is not in the map gives 0.
    const auto position = [&](const std::string& id) {
        int32_t index = 1;
        for (const auto& entry : names) {
            if (entry.second == id) return index;
            ++index;
        }
        return 0;
    };
    for (const char* type : {"color", "flash", "gradcolor-n", "cross", "unknown"}) {
        tesPageTransitionSettings settings;
        settings.type = type;
        hcPropertySet set;
        settings.FillPropertySet(&set);
        // Of the five types only "color", "flash" and "gradcolor-n" use a colour and get the row;
        // "cross" and an unknown id do not.
        const bool colour = std::string(type) != "cross" && std::string(type) != "unknown";
        EXPECT_EQ(HasRow(set, "Color"), colour) << type;
        auto* row = static_cast<hcPropEnum*>(set.GetAt(0));
        ASSERT_EQ(row->GetChoices().size(), names.size() + 1);
        EXPECT_EQ(row->GetChoices().front(), "<Select type>");
        // An unknown type shows "<Select type>" and is kept.
        EXPECT_EQ(settings.choiceIndex, position(type)) << type;
        EXPECT_EQ(settings.type, type);
    }
    // Choosing a row sets the id; "<Select type>" clears it.
    tesPageTransitionSettings settings;
    hcPropertySet set;
    settings.FillPropertySet(&set);
    settings.choiceIndex = position("cross");
    // The index is put into both the settings and the row, after which OnTypeChosen turns it back
    // into an id.
    set.GetAt(0)->SetInt(settings.choiceIndex);
    tesPageTransitionSettings::OnTypeChosen(set.GetAt(0), &settings);
    EXPECT_EQ(settings.type, "cross");
    settings.choiceIndex = 0;
    tesPageTransitionSettings::OnTypeChosen(set.GetAt(0), &settings);
    EXPECT_EQ(settings.type, "");
    // The registry is process-wide and was created by this test's use of it, so it is dropped
    // here.
    tesTransitionRegistry::Destroy();
}

TEST(PageBackground, ReadingAndWriting)
{
    StoryScope scope;
    tesPage page;
    // "background" alone turns the custom colour on and keeps the colour (opaque black for a new page).
    ASSERT_TRUE(LoadPage(page, R"(<Page background="wall"/>)"));
    EXPECT_TRUE(page.GetBackground()->HasColor());
    EXPECT_EQ(page.GetBackground()->GetTextureName(), "wall");
    // The colour is written along with the texture name because the flag is on, and it has six
    // digits because it is opaque.
    EXPECT_NE(SavedPage(page).find("<Page name=\"\" uid=\"0\" color=\"#000000\" background=\"wall\">"), std::string::npos);
    // Reading again clears the flag and the name first.
    ASSERT_TRUE(LoadPage(page, R"(<Page color="#80FF0000"/>)"));
    EXPECT_EQ(page.GetBackground()->GetTextureName(), "");
    // Eight digits are read with the alpha first: 80 is the alpha and FF0000 the red.
    EXPECT_EQ(page.GetBackground()->GetColor(), hcColor(0x80FF0000u));
    ASSERT_TRUE(LoadPage(page, R"(<Page/>)"));
    EXPECT_FALSE(page.GetBackground()->HasColor());
    // With the flag off GetColor answers with this fixed grey, and the colour loaded just before
    // does not show through.
    EXPECT_EQ(page.GetBackground()->GetColor(), hcColor(0xFF202020u));
    EXPECT_EQ(SavedPage(page).find("color="), std::string::npos);

    // Applying "null" leaves no texture and no "background".
    page.GetBackground()->SetHasColor(true);
    page.GetBackground()->SetTextureName("null", true);
    EXPECT_EQ(page.GetBackground()->GetTextureName(), "");
    // The colour flag is on here, so the element does have background settings; only the texture
    // attribute is left out.
    EXPECT_EQ(SavedPage(page).find("background="), std::string::npos);

    hcPropertySet set;
    page.GetBackground()->FillPropertySet(&set);
    EXPECT_EQ(RowNames(set), (std::vector<std::string>{"Background", "Custom background", "Background color", "Background image"}));
}

TEST(Page, FileFormAndReload)
{
    StoryScope scope;
    tesPage page;
    const char* text = R"(<Page name="P" uid="44" disable-load="true" disable-scripts="true" OnEnter="Go" OnKeyUp="Up">)"
                       R"(<Scene><Layer name="L" uid="1"/></Scene><Thread name="a" uid="1"/><Thread name="b"/>)"
                       R"(<Transition type="cross" time="2" color="#FF0000" pause="true"/><Action type="wait" mode="time" time="1" skip="true"/></Page>)";
    ASSERT_TRUE(LoadPage(page, text));
    EXPECT_EQ(page.GetStoredUID(), 44u);
    EXPECT_TRUE(page.IsLoadDisabled());
    EXPECT_FALSE(page.IsSaveDisabled());
    EXPECT_EQ(page.GetThreads().size(), 2u);
    EXPECT_NE(page.FindThread("b"), nullptr);
    // Uids are kept apart by kind: the layer in the scene has uid 1 as well, and the thread is
    // still found by it.
    EXPECT_EQ(page.FindThreadByUID(1), page.FindThread("a"));
    // Thread "b" has no uid in the text and receives one on loading. The test reads it from the
    // page and builds it into the expected text, so it relies on no particular number.
    const int32_t freshUID = page.FindThread("b")->GetUID();
    // The whole text is compared, which fixes the order of attributes and children. Flags that are
    // off, such as the one for saving, are not written.
    EXPECT_EQ(SavedPage(page), "<Page name=\"P\" uid=\"44\" disable-load=\"true\" disable-scripts=\"true\" OnEnter=\"Go\" OnKeyUp=\"Up\">\n"
                               "\t<Scene>\n\t\t<Layer name=\"L\" uid=\"1\" />\n\t</Scene>\n\t<Thread name=\"a\" uid=\"1\" />\n"
                               "\t<Thread name=\"b\" uid=\"" + std::to_string(freshUID) + "\" />\n"
                               "\t<Transition type=\"cross\" time=\"2\" color=\"#FF0000\" pause=\"true\" />\n"
                               "\t<Action type=\"wait\" mode=\"time\" time=\"1\" skip=\"true\" />\n</Page>\n");

    // A reload replaces the threads; without "Transition" the settings stay but are not used or written.
    ASSERT_TRUE(LoadPage(page, R"(<Page name="Q"><Thread name="c"/></Page>)"));
    EXPECT_EQ(page.GetThreads().size(), 1u);
    EXPECT_FALSE(page.HasTransition());
    // The old type is still in the settings, so HasTransition has to be asked before they are
    // used.
    EXPECT_EQ(page.GetTransitionSettings().type, "cross");
    EXPECT_EQ(SavedPage(page).find("Transition"), std::string::npos);
    // Unlike the transition settings the uid does not survive a reload: 44 falls back to 0, and
    // the 0 is written out.
    EXPECT_EQ(page.GetStoredUID(), 0u);
    EXPECT_NE(SavedPage(page).find("uid=\"0\""), std::string::npos);
}

TEST(Page, InspectorRows)
{
    StoryScope scope;
    tesPage page("P");
    hcPropertySet set;
    page.FillPropertySet(&set);
    const auto names = RowNames(set);
    // Only the first five rows are compared in order; the range needs at least five names to be
    // valid.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"Page", "Name", "Disable loading", "Disable saving", "Disable scripts"}));
    EXPECT_TRUE(HasRow(set, "OnKeyUp"));
    EXPECT_FALSE(HasRow(set, "Type"));
    page.SetScriptsDisabled(true);
    page.SetHasTransition(true);
    // The rows follow the page's state when the set is filled, so a new set is needed after the
    // two changes: disabled scripts take the events away, and a transition brings its rows in.
    hcPropertySet again;
    page.FillPropertySet(&again);
    EXPECT_FALSE(HasRow(again, "Events"));
    EXPECT_TRUE(HasRow(again, "Type"));

    tesScreenPage screen;
    hcPropertySet screenSet;
    screen.FillPropertySet(&screenSet);
    // The full list is compared because "Transition" occurs twice in it, which a search by name
    // could not tell.
    EXPECT_EQ(RowNames(screenSet), (std::vector<std::string>{"Screen", "Name", "Exclusive", "Transition", "Transition",
                                                             "Time (sec)", "Events", "OnEnter", "OnExit", "OnMouseClick",
                                                             "OnMouseRelease", "OnMouseMove", "OnMouseWheel", "OnKeyDown",
                                                             "OnKeyUp"}));
}

TEST(ScreenPage, FileForm)
{
    StoryScope scope;
    tesScreenPage screen;
    EXPECT_TRUE(screen.GetActions().IsScreenList());
    EXPECT_FALSE(tesScreenPage("prefab").GetActions().IsScreenList());
    EXPECT_EQ(screen.GetKind(), 1);
    // A new screen starts with half a second, in contrast to the 0 that a loaded element without
    // the attribute gets.
    EXPECT_TRUE(screen.GetTransitionTime() == 0.5f);
    ASSERT_TRUE(LoadPage(screen, R"(<Screen name="S" transition="3"/>)"));
    // No "transition-time" reads as 0: no effect.
    EXPECT_EQ(screen.GetTransitionTime(), 0.0f);
    EXPECT_FALSE(screen.HasTransition());
    // The number 3 is kept and written although the time of 0 means that there is no transition to
    // run.
    EXPECT_NE(SavedPage(screen, "Screen").find("transition=\"3\" transition-time=\"0\" exclusive=\"false\""), std::string::npos);
}

namespace {

struct PageScripts : ::testing::Test
{
    StoryScope scope;
    // The comma expression installs the script API before the engine is constructed. The fixture
    // never deletes the engine itself; it hands it to the holder, whose Destroy ends its life.
    tesAngelScriptEngine* host = (InstallScriptApi(), new tesAngelScriptEngine());

    PageScripts()
    {
        hcScriptEngineHolder::Get()->SetEngine(host);
        auto* module = new hcScriptModule();
        module->SetName("m");
        // The count lives in a script global, so it can be read only by calling a script function.
        // The handler's name is made of "event", the page's name and the event's name.
        module->SetBody("int entered = 0;\nvoid event_Title_OnEnter() { entered++; }\nint Entered() { return entered; }");
        host->AddModule(module, true);
    }
    ~PageScripts() override { hcScriptEngineHolder::Destroy(); }

    // Calls the script function and returns its value, or -1 when binding, preparing or running
    // fails. A count cannot be negative, so a failed probe is never mistaken for "no handler ran".
    int Entered()
    {
        tesAngelScriptEvent probe;
        probe.SetDeclaration("int Entered()");
        if (!probe.Bind()) return -1;
        std::unique_ptr<hcScriptContext> context(host->CreateContext());
        if (context->Prepare(&probe) < 0 || !RunScriptContext(&probe, context.get())) return -1;
        return static_cast<int>(context->GetReturnDWord());
    }
};

} // namespace

TEST_F(PageScripts, EnterRunsTheHandlerNamedAfterThePage)
{
    // The build has to come before CompileScripts, since a page cannot bind to scripts that are
    // not built.
    ASSERT_TRUE(host->BuildAll());
    host->SetEventHandler(1, "Title", "void event_Title_OnEnter()");
    tesPage page("Title");
    page.CompileScripts();
    EXPECT_TRUE(page.IsEventBound(tesPage::OnEnter));
    // Found through the page's own name: no input flags.
    EXPECT_FALSE(page.HasMouseEventHandlers());
    page.FireScriptEvent(1);
    // An event code without a handler is ignored, so the count stays at 1.
    page.FireScriptEvent(99);
    EXPECT_EQ(Entered(), 1);

    page.SetScriptsDisabled(true);
    // The binding is dropped when the scripts are compiled again with the flag set, and firing
    // then does nothing.
    page.CompileScripts();
    EXPECT_FALSE(page.IsEventBound(tesPage::OnEnter));
    page.FireScriptEvent(1);
    EXPECT_EQ(Entered(), 1);

    page.SetScriptsDisabled(false);
    // No function called "Nobody" exists in the module. The mouse flag is set all the same,
    // because it follows the handler name entered on the page and not a successful binding.
    page.SetEventHandler(tesPage::OnMouseClick, "Nobody");
    page.CompileScripts();
    EXPECT_TRUE(page.HasMouseEventHandlers());
    EXPECT_FALSE(page.HasKeyEventHandlers());
}

TEST_F(PageScripts, AContextThatCannotBePreparedIsReportedOnce)
{
    ASSERT_TRUE(host->BuildAll());
    host->SetEventHandler(1, "Title", "void event_Title_OnEnter()");
    tesPage page("Title");
    page.CompileScripts();
    ASSERT_TRUE(page.IsEventBound(tesPage::OnEnter));
    // Unloading after the binding leaves the page with a handler that can no longer be prepared,
    // which is the failure wanted here.
    host->Unload();
    page.FireScriptEvent(1);
    // The first failure also unbinds the event, so this second call finds nothing to run and adds
    // no second message.
    page.FireScriptEvent(1);
    EXPECT_EQ(scope.Errors(), (std::vector<std::string>{"Script: Failed to prepare context"}));
    EXPECT_FALSE(page.IsEventBound(tesPage::OnEnter));
}

// Leaves out BuildAll on purpose: the handler exists in the module's text, but there is nothing
// built to bind to, and firing stays silent.
TEST_F(PageScripts, NothingBindsWhileScriptsAreNotBuilt)
{
    tesPage page("Title");
    page.CompileScripts();
    EXPECT_FALSE(page.IsEventBound(tesPage::OnEnter));
    page.FireScriptEvent(1);
    EXPECT_TRUE(scope.Errors().empty());
}
