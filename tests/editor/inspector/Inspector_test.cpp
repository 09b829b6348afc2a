// The inspector inside the running editor: it follows the scene view's selection and drags, keeps collapsed
// groups, edits conditions of a branch, lets go of what play and project changes free, and shows and edits
// every property of the sample novel.
#include "InspectorTestSupport.h"

#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "editor/inspector/properties/ConditionEditor.h"
#include "editor/inspector/properties/DynamicPicker.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/core/properties/tesPropCondition.h"
#include "engine/scene/hcObject.h"
#include "engine/script/ASVariant.h"
#include "platform/gfx/Matrix.h"
#include "story/actions/tesAction.h"
#include "story/actions/tesActConditional.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/player/tesStoryPlayer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <cmath>
#include <filesystem>

using namespace inspectortest;

namespace {

namespace fs = std::filesystem;

// Shows an owner by sending the selection notice straight to the notifier's observers. The scene
// view's own selection is not touched, so pages and actions can be shown too.
void Inspect(hcPropertyOwner* owner)
{
    hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnOwnerSelected, owner);
}

// Puts objects inside the page's layer by swapping the self-closing Layer tag for an open and a
// closing one around them. The tag must match the generated project character for character: if
// find returned npos, replace would throw std::out_of_range.
std::string Project(const std::string& objects, const std::string& actions = "")
{
    std::string text = editortest::ColourPageProject(0x204080, actions);
    const std::string layer = "<Layer name=\"Scene layer\" uid=\"11\"/>";
    return text.replace(text.find(layer), layer.size(), "<Layer name=\"Scene layer\" uid=\"11\">" + objects + "</Layer>");
}

// Both images are 64 by 64, so the local point (32,32) is the middle of either one; the drag test
// grabs hero there.
const std::string kTwoImages = "<Image name=\"hero\" position=\"40,30\" size=\"64,64\" uid=\"21\"/>"
                               "<Image name=\"villain\" position=\"200,100\" size=\"64,64\" uid=\"22\"/>";

struct InspectorTest : EditorFixture
{
    PropertyPane* pane = nullptr;
    // Looked up afresh on each call, since playing, stopping and opening a project can replace the
    // page. Keep no result across such a step.
    tesPage* Page() { return App().GetStoryManager().GetChapter(0)->GetPage(0); }
    tesObject* Object(const std::string& name) { return App().GetStoryManager().GetCurrentScene()->FindObject(name); }
    // Must succeed before a test uses pane, which stays null until then. It fails when the editor
    // does not start or when its window tree holds no inspector.
    bool Begin(const std::string& project)
    {
        if (Start(project) == nullptr) return false;
        pane = FindInspector(top);
        return pane != nullptr;
    }
};

TEST_F(InspectorTest, TypingMovesTheObjectAndADragUpdatesTheSameRows)
{
    ASSERT_TRUE(Begin(Project(kTwoImages)));
    tesSceneManipulator* manipulator = App().GetSceneManipulator();
    tesObject* hero = Object("hero");
    ASSERT_NE(hero, nullptr);
    // Selecting through the manipulator is the route the scene view takes, so the next check
    // proves that the pane follows the scene selection without being told directly.
    manipulator->Select(hero, true);
    ASSERT_EQ(pane->GetOwner(), hero);

    auto* x = FindRow(pane, "Position", 0, "Transform").Get<wxTextCtrl>();
    ASSERT_NE(x, nullptr);
    // wxTextCtrl::SetValue sends a text event, as typing does, so each prefix must reach the
    // object at once: 1, then 12, then 120. The last value is the starting x of the drag below.
    for (const char* typed : {"1", "12", "120"}) {
        x->SetValue(typed);
        EXPECT_FLOAT_EQ(hero->GetEngineObject()->GetPosition().x, std::stof(typed));
    }

    // Drag the object 30 view pixels to the right through the manipulator.
    const unsigned built = pane->GetRebuildCount();
    // The world matrix turns the middle of the image into view coordinates, which is where the
    // mouse has to press to hit hero.
    const gfx::Vec4 from = gfx::Vec2Transform({32, 32}, hero->GetEngineObject()->GetWorldMatrix());
    // View pixels per unit of the object's space, measured by moving the point one unit to the
    // right. If that unit covers half a pixel, scale is 0.5.
    const float scale = gfx::Vec2Transform({33, 32}, hero->GetEngineObject()->GetWorldMatrix()).x - from.x;
    hcMouseEvent e;
    e.x = int(std::lround(from.x));
    e.y = int(std::lround(from.y));
    // The pointer is moved onto hero before the button goes down, in the order a real mouse would
    // report it.
    manipulator->OnMouseMove(e);
    manipulator->OnLeftDown(e);
    // The moves land 10, 20 and 30 pixels right of the press, and the button is released at the
    // last of them, so the release adds no further movement.
    for (int step = 1; step <= 3; ++step) {
        hcMouseEvent m;
        m.x = e.x + 10 * step;
        m.y = e.y;
        manipulator->OnMouseMove(m);
    }
    hcMouseEvent up;
    up.x = e.x + 30;
    up.y = e.y;
    manipulator->OnLeftUp(up);
    const float moved = hero->GetEngineObject()->GetPosition().x;
    // Dividing by scale turns pixels into position units: at scale 0.5 the 30 pixels are 60 units
    // and x should end near 180. The tolerance leaves room for rounding to whole pixels, and the
    // test on scale avoids a division by zero.
    EXPECT_NEAR(moved, 120 + 30 / (scale != 0 ? scale : 1), 1.5);
    EXPECT_EQ(FindRow(pane, "Position", 0, "Transform").Get<wxTextCtrl>(), x); // the same window
    // An unchanged count together with the same text control shows that the drag refreshed the
    // rows in place. A rebuild would take the focus and the caret away from a user who is typing.
    EXPECT_EQ(pane->GetRebuildCount(), built);
    EXPECT_FLOAT_EQ(std::stof(x->GetValue().utf8_string()), moved);
}

TEST_F(InspectorTest, CollapsedGroupsStayCollapsedByTitle)
{
    ASSERT_TRUE(Begin(Project(kTwoImages)));
    tesSceneManipulator* manipulator = App().GetSceneManipulator();
    manipulator->Select(Object("hero"), true);
    wxPropertyContainer* transform = FindGroup(pane, "Transform");
    ASSERT_NE(transform, nullptr);
    EXPECT_FALSE(transform->IsCollapsed());
    transform->SetCollapsed(true);
    editortest::YieldOnce();
    manipulator->Select(Object("villain"), true);
    ASSERT_EQ(pane->GetOwner(), Object("villain"));
    ASSERT_NE(FindGroup(pane, "Transform"), nullptr);
    // The group is looked up again instead of reusing transform, because showing another owner may
    // have replaced the containers. The state has to come from the title, not from the old window.
    EXPECT_TRUE(FindGroup(pane, "Transform")->IsCollapsed());
    // The group is checked only if villain has one. The check on the set below holds either way,
    // and it shows that this title counts as collapsed although the test never collapsed it.
    if (wxPropertyContainer* scripted = FindGroup(pane, "Scripted events")) {
        EXPECT_TRUE(scripted->IsCollapsed());
    }
    EXPECT_EQ(pane->GetCollapsedGroups().count("Scripted events"), 1u);
}

TEST_F(InspectorTest, ABranchConditionIsBuiltEvaluatedAndRemovedWithConfirmation)
{
    ASSERT_TRUE(Begin(Project("", "<Action type=\"if\"/>\n")));
    auto* branch = dynamic_cast<tesActConditional*>(Page()->GetActions().GetAt(0));
    ASSERT_NE(branch, nullptr);
    Inspect(branch);
    // The condition row is searched by property type, so the test does not depend on its caption.
    // Container and index are kept in Row because the editor needs the container as its parent.
    Row row;
    for (wxPropertyContainer* c : pane->GetContainers())
        for (size_t i = 0; i < c->GetControls().size(); ++i)
            if (c->GetControls()[i]->GetProperty()->GetType() == PROPERTY_CONDITION) row = Row{c, int(i), c->GetControls()[i]};
    ASSERT_TRUE(row);
    auto* compact = row.Get<wxSimpleConditionListBox>();
    ASSERT_NE(compact, nullptr);
    // An empty condition still gives one row, a placeholder, so a row count of 1 does not by
    // itself mean that there is a statement.
    EXPECT_EQ(compact->GetRows().at(0).text, "(No condition set)");

    tesCondition* root = &branch->GetCondition();
    {
        // The first editor lives in this block only, so it is gone before the compact list is
        // refreshed and before a second editor opens on the same condition tree.
        ConditionEditor editor(row.container, root);
        PropertyPane* statement = editor.GetPane();
        EXPECT_EQ(statement->GetShownEmptyText(), "\n\nNo statement selected");
        // Fills in the selected statement through its rows. They are looked up on each call, since
        // adding a statement changes what the pane shows.
        const auto fill = [&](const char* variable, int op, const char* value) {
            FindRow(statement, "Variable name").Get<wxTextCtrl>()->SetValue(variable);
            auto* choice = FindRow(statement, "Operator").Get<wxComboBox>();
            // SetSelection on a combo box sends no event, unlike SetValue on a text control. The
            // event is therefore built and sent by hand; without it the operator in the model
            // would not change.
            choice->SetSelection(op);
            wxCommandEvent chosen(wxEVT_COMBOBOX, choice->GetId());
            chosen.SetInt(op);
            chosen.SetEventObject(choice);
            choice->ProcessWindowEvent(chosen);
            FindRow(statement, "Value").Get<wxTextCtrl>()->SetValue(value);
        };
        // The new statement becomes the selected one, so fill edits it and the following OnAddOr
        // hangs its alternative below it. The tree is then root, gold, key, which is why the root
        // has one child while the list shows two rows.
        editor.OnAddAnd();
        fill("gold", tesGameMemoryCondition::GreaterOrEqual, "10");
        editor.OnAddOr();
        fill("key", tesGameMemoryCondition::Equal, "1");
        ASSERT_EQ(editor.GetList()->GetRows().size(), 2u);
        EXPECT_TRUE(editor.GetList()->GetRows()[1].firstAlternative);
    }
    // The compact list holds its own row texts, so it has to be refreshed after the tree was
    // edited elsewhere before its rows are read.
    row.container->RefreshControls();
    ASSERT_EQ(compact->GetRows().size(), 2u);
    EXPECT_EQ(compact->GetRows()[1].text.Left(3), "or ");
    EXPECT_NE(compact->GetRows()[1].text.Find("key"), wxNOT_FOUND);
    // One step of indent matches the depth of key: gold hangs on the root at 0 and its alternative
    // one level below.
    EXPECT_EQ(compact->GetRows()[1].indent, 1);

    tesGameMemoryManager* memory = tesProjectManager::Get()->GetGameMemory();
    // With gold 5 the statement gold >= 10 fails, but its alternative key == 1 holds, so the whole
    // is true. Setting key to 0 makes both fail and the result false.
    memory->GetVariable("gold", true)->SetNumber(5);
    memory->GetVariable("key", true)->SetNumber(1);
    EXPECT_TRUE(root->Evaluate());
    memory->GetVariable("key", true)->SetNumber(0);
    EXPECT_FALSE(root->Evaluate());

    ConditionEditor editor(row.container, root);
    // OnRemove acts on the selected statement, so gold has to be selected first in this new
    // editor.
    editor.GetList()->SelectCondition(root->GetChildren().at(0));
    std::string question;
    // Answering No must leave the tree as it was. The macro answers the message box while OnRemove
    // runs and fails the test if no box appears; the question text is captured to check that it
    // names the statement.
    wxTEST_DIALOG(editor.OnRemove(), AnswerMessage(wxID_NO, &question));
    EXPECT_NE(question.find("Remove [$gold"), std::string::npos) << question;
    EXPECT_EQ(root->GetChildren().size(), 1u);
    // Removing gold takes its alternative key along, so the root is left with no children at all
    // and the statement pane falls back to its empty text.
    wxTEST_DIALOG(editor.OnRemove(), AnswerMessage(wxID_YES));
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_EQ(editor.GetPane()->GetShownEmptyText(), "\n\nNo statement selected");
}

TEST_F(InspectorTest, OrChainsStopAtTheDepthAFileMayHold)
{
    ASSERT_TRUE(Begin(Project("", "<Action type=\"if\"/>\n")));
    auto* branch = dynamic_cast<tesActConditional*>(Page()->GetActions().GetAt(0));
    ASSERT_NE(branch, nullptr);
    ConditionEditor editor(top, &branch->GetCondition());
    // Each alternative goes under the one added before it, so every call makes the chain one level
    // deeper and MaxDepth calls reach the limit exactly.
    for (int i = 0; i < tesCondition::MaxDepth; ++i) editor.OnAddOr();
    std::string refusal;
    // The call one past the limit has to ask for a message box and add nothing, so the row count
    // below stays at MaxDepth.
    wxTEST_DIALOG(editor.OnAddOr(), AnswerMessage(wxID_OK, &refusal));
    EXPECT_NE(refusal.find("nested deeper"), std::string::npos);
    EXPECT_EQ(editor.GetList()->GetRows().size(), size_t(tesCondition::MaxDepth));
}

TEST_F(InspectorTest, PlayStopAndAnotherProjectLeaveNothingShown)
{
    ASSERT_TRUE(Begin(Project(kTwoImages, "<Action type=\"wait\" infinite=\"true\"/>\n")));
    EditorApp& app = App();
    tesAction* action = Page()->GetActions().GetAt(0);
    ASSERT_NE(action, nullptr);
    Inspect(action);
    ASSERT_EQ(pane->GetOwner(), action);
    ASSERT_TRUE(app.PlayFromStart());
    // Starting play must already have let go of the action, before any frame has run.
    EXPECT_EQ(pane->GetShownEmptyText(), "\n\nNo properties");
    for (int i = 0; i < 3; ++i) app.IdleFrame();
    // Stopping must not bring back the owner that was shown before play, since the pointer held
    // then may belong to a story that has been replaced.
    app.GetStoryManager().GetStoryPlayer()->Stop();
    EXPECT_FALSE(app.IsPlaying());
    EXPECT_EQ(pane->GetOwner(), nullptr);
    // The condition is never true, so this simply runs the event loop for 250 ms. A pane that
    // still held an old pointer would use it in one of its timer ticks here.
    editortest::YieldUntil([] { return false; }, 250); // ticks run over the restored story

    // The action is fetched again through Page(), because the pointer taken before play must not
    // be used after the story was restored.
    Inspect(Page()->GetActions().GetAt(0));
    App().GetSceneManipulator()->Select(Object("hero"), true);
    ASSERT_NE(pane->GetOwner(), nullptr);
    // Announces a change right before the project is replaced, so the switch also has to cope with
    // a pane that was just told to update.
    pane->GetPropertySet()->NotifyChanged();
    const std::string other = root.Path("Projects/Other.tes");
    root.Write("Projects/Other.tes", editortest::ColourPageProject(0x102030));
    ASSERT_TRUE(app.OpenProject(other)) << app.GetLastError();
    EXPECT_EQ(pane->GetShownEmptyText(), "\n\nNo properties");
    editortest::YieldUntil([] { return false; }, 250);
    EXPECT_EQ(pane->GetOwner(), nullptr);

    // The same rule for a third way of replacing the story: a new project must clear the pane
    // although a page was being shown.
    Inspect(Page());
    app.NewProject();
    EXPECT_EQ(pane->GetOwner(), nullptr);
}

TEST_F(InspectorTest, ADeletedObjectIsNoLongerShown)
{
    ASSERT_TRUE(Begin(Project(kTwoImages)));
    tesObject* hero = Object("hero");
    App().GetSceneManipulator()->Select(hero, true);
    ASSERT_EQ(pane->GetOwner(), hero);
    // The wrapper stays but its engine object, whose members the rows edit, is replaced.
    hcXML markup;
    // The markup keeps the name and the uid and differs in position, so the reload concerns the
    // same object in the story.
    ASSERT_TRUE(markup.Parse("<Image name=\"hero\" position=\"5,5\" size=\"64,64\" uid=\"21\"/>"));
    ASSERT_TRUE(hero->ReloadFromMarkup(&markup));
    // The owner pointer would still be valid here, but rows bound to the old engine object would
    // not, so the pane has to drop the owner on a reload and not just on a deletion.
    EXPECT_EQ(pane->GetOwner(), nullptr);
    Inspect(hero);
    ASSERT_EQ(pane->GetOwner(), hero);
    App().GetSceneManipulator()->ClearSelection(false);
    tesSceneLayer* layer = App().GetStoryManager().GetCurrentScene()->GetLayers().at(0);
    ASSERT_TRUE(layer->RemoveObject(hero, true));
    EXPECT_EQ(pane->GetOwner(), nullptr);
    editortest::YieldUntil([] { return false; }, 150);
}

// Writes each control's shown value back through its own commit path.
void EditEveryRow(PropertyPane* pane, const std::string& what)
{
    // Groups and controls are copied, because an edit may make the pane replace its own lists
    // while these loops run. The copies keep the iteration valid and serve as the reference for
    // the check at the end of the loop body.
    const std::vector<wxPropertyContainer*> groups = pane->GetContainers();
    for (wxPropertyContainer* group : groups) {
        const std::vector<PropertyControlBase*> controls = group->GetControls();
        for (size_t i = 0; i < controls.size(); ++i) {
            hcProperty* property = controls[i]->GetProperty();
            const std::string before = property->ToString();
            wxWindow* control = controls[i]->GetControl();
            SCOPED_TRACE(what + " / " + group->GetTitle().utf8_string() + " / " + property->GetName());
            if (property->IsReadOnly()) continue;
            switch (property->GetType()) {
            case PROPERTY_INT:
            case PROPERTY_FLOAT:
            case PROPERTY_STRING:
            case PROPERTY_ANGLE:
            case PROPERTY_LONG_STRING:
                // The text is committed exactly as shown, so this checks the round trip from value
                // to text and back: a format that lost digits would change the property.
                group->OnText(int(i), static_cast<wxTextCtrl*>(control)->GetValue());
                EXPECT_EQ(property->ToString(), before);
                break;
            case PROPERTY_BOOL:
                // The first call writes the opposite value straight to the handler, while the
                // checkbox goes on showing the old one. Writing the checkbox's value then is a
                // real change back: true, false, true.
                group->OnCheckBox(int(i), !property->GetBool());
                group->OnCheckBox(int(i), static_cast<wxCheckBox*>(control)->GetValue());
                EXPECT_EQ(property->ToString(), before);
                break;
            case PROPERTY_ENUM:
            case PROPERTY_STRING_ENUM: {
                auto* box = static_cast<wxComboBox*>(control);
                // A value that matches none of the choices leaves nothing selected, and
                // wxNOT_FOUND is not an index that may be committed.
                if (box->GetSelection() != wxNOT_FOUND) group->OnComboBox(int(i), box->GetSelection());
                // A string enum takes free text as well as a choice, so both ways of committing
                // are tried.
                if (property->GetType() == PROPERTY_STRING_ENUM) group->OnText(int(i), box->GetValue());
                EXPECT_EQ(property->ToString(), before);
                break;
            }
            case PROPERTY_SLIDER:
                group->OnScroll(int(i), static_cast<wxSlider*>(control)->GetValue());
                // Slider positions are whole steps of 0.02 (position 37 is 0.74), so a value
                // between two steps comes back changed by less than one step. The tolerance is one
                // step plus a little for float rounding.
                EXPECT_NEAR(property->GetFloat(), std::stof(before), 0.021f);
                break;
            case PROPERTY_DYNAMIC:
                // A picker hands over the stored value and not the caption shown, so the
                // property's own string is what goes in.
                static_cast<wxDynamicPropComboBox*>(control)->OnValuePicked(wxString::FromUTF8(before));
                EXPECT_EQ(property->ToString(), before);
                break;
            default: break; // colours and conditions open modal editors (tested on their own)
            }
            // Different container pointers mean that the pane was rebuilt during the edit. The
            // controls and properties in the local copies may be gone by then, so the remaining
            // rows are given up.
            if (pane->GetContainers() != groups) return; // an edit reshaped the owner's rows
        }
    }
}

TEST_F(InspectorTest, EveryPropertyOfTheSampleNovelCanBeShownAndEdited)
{
    const fs::path staged(TESSIVO_ROOT_DIR);
    ASSERT_TRUE(fs::exists(staged / "Projects/Sample/Sample.tes")) << "the sample novel is staged by the build";
    // The novel is copied into the fixture's own root folder, so the edits work on a copy. Files
    // that the fixture has already placed there are kept.
    fs::copy(staged / "Assets", root.Path("Assets"), fs::copy_options::recursive | fs::copy_options::skip_existing);
    fs::create_directories(root.Path("Projects/Sample"));
    fs::copy_file(staged / "Projects/Sample/Sample.tes", root.Path("Projects/Sample/Sample.tes"));
    ASSERT_NE(Start("", "Projects/Sample/Sample.tes"), nullptr);
    pane = FindInspector(top);
    ASSERT_NE(pane, nullptr);
    EditorApp& app = App();
    ASSERT_TRUE(app.OpenProject(root.Path("Projects/Sample/Sample.tes"))) << app.GetLastError();

    std::vector<tesPage*> pages;
    app.GetStoryManager().CollectPages(pages);
    ASSERT_FALSE(pages.empty());
    size_t owners = 0, rows = 0;
    for (tesPage* page : pages) {
        app.GetStoryManager().SelectPage(page, nullptr);
        // The page itself comes first, then its actions, then the objects of each layer. The page
        // is selected beforehand, so its objects are shown while it is the current page.
        std::vector<hcPropertyOwner*> shown{page};
        for (tesAction* action : page->GetActions().GetActions()) shown.push_back(action);
        for (tesSceneLayer* layer : page->GetScene()->GetLayers())
            for (tesObject* object : layer->GetObjects()) shown.push_back(object);
        for (hcPropertyOwner* owner : shown) {
            Inspect(owner);
            ASSERT_EQ(pane->GetOwner(), owner);
            ASSERT_NE(pane->GetPropertySet(), nullptr);
            // Every property with a control got one.
            size_t controls = 0;
            for (wxPropertyContainer* group : pane->GetContainers()) controls += group->GetControls().size();
            size_t expected = 0;
            for (uint32_t i = 0; i < pane->GetPropertySet()->GetCount(); ++i) {
                const int kind = pane->GetPropertySet()->GetProperty(i)->GetType();
                // The comparison adds 0 or 1. Titles and messages have no control to edit: a set
                // of title, int, message and string expects 2.
                expected += kind != PROPERTY_TITLE && kind != PROPERTY_MESSAGE;
            }
            EXPECT_EQ(controls, expected) << page->GetName();
            rows += controls;
            ++owners;
            EditEveryRow(pane, page->GetName());
            pane->Tick(); // rebuilds asked for by the edits run here
        }
    }
    // Lower bounds keep the test from passing on a nearly empty novel, where the loops above would
    // have checked next to nothing.
    EXPECT_GT(owners, 20u);
    EXPECT_GT(rows, 100u);
}

} // namespace
