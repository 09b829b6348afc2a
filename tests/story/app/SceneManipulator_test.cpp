// The scene view's manipulator driven through the input manager as the view feeds it: click and band
// selection, moving one or several objects, scaling, resizing, rotating, pivot moves, panning, nudging,
// cancelling, the text filler of a text-box resize, bad objects and keys, and the overlay's pixels.
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/tesCursorNotifier.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcContainer.h"
#include "engine/text/hcTextBase.h"
#include "story/app/tesApplication.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesSceneNotifier.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Makes Update and Render callable from the tests, which drive the application by hand instead of
// through a main loop. The override of MarkProjectModified only counts, so a test can tell how
// often the manipulator reported a change.
class ManipulatedApplication : public tesApplication
{
public:
    using tesApplication::Render;
    using tesApplication::Update;
    bool Start(gfx::SurfaceHost* window)
    {
        EngineSettings settings;
        settings.editorView = true;
        settings.clearColor = hcColor(0xFF787878u);
        SetViewportSize(settings.width, settings.height);
        return Init(window, settings, false, false);
    }
    void MarkProjectModified() override { ++modified; }
    int modified = 0;
};

// Counts what the manipulator announces.
struct Announcements : hcObserver<tesSceneManipulator>
{
    void OnSelectionChanged() override { ++selectionChanged; }
    void OnTransformFinished() override { ++transformFinished; }
    void OnObjectMoved(hcObject*) override { ++moved; }
    void OnDeleteRequested() override { ++deleteRequested; }
    void OnCopyRequested() override { ++copyRequested; }
    int selectionChanged = 0, transformFinished = 0, moved = 0, deleteRequested = 0, copyRequested = 0;
};

// Keeps every announced code in order, so a code announced twice for the same handle would show up
// as an extra entry.
struct CursorWatcher : hcObserver<tesCursorNotifier>
{
    void OnCursorChanged(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// Unscoped, so the values pass straight to Send as int. The case tables below use 0 for "no
// modifier", which none of these codes equals.
enum KeyCode { kShift = 306, kCtrl = 308, kAlt = 307, kSpace = 32, kRight = 316, kLeft = 314, kDown = 317, kDelete = 127 };

// Each test gets a fresh window and application. Tests send input through the static helpers, then
// compare the engine objects' placement, the announcements in heard and the recorded undo steps.
// The pointers in m and in the recorded steps are borrowed from the application and are of no use
// after TearDown.
class Manipulation : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, which is why m starts as
    // null and is checked there.
    void SetUp() override
    {
        std::string error;
        window = gfx::CreateHeadlessHost({800, 600}, &error);
        ASSERT_TRUE(window) << error;
        app = std::make_unique<ManipulatedApplication>();
        ASSERT_TRUE(app->Start(window.get()));
        m = app->GetSceneManipulator();
        m->AddObserver(&heard);
        // The first callback receives a change of one object with its whole earlier transform, the
        // second a move of several objects with their earlier positions. Both only append, so a
        // test can check how many steps a gesture produced and that each one holds the state from
        // before it.
        m->SetRecorders([this](tesObject* object, const tesObjectTransform& before) { transforms.push_back({object, before}); },
                        [this](const std::vector<tesObject*>& objects, const std::vector<Vector2>& before) {
                            groupMoves.push_back({objects, before});
                        });
    }
    void TearDown() override
    {
        // The application goes while heard and the recording vectors still exist. Left to the
        // member destructors, those would be destroyed first, because they are declared after app,
        // and the recorder lambdas would refer to dead members.
        if (m != nullptr) m->RemoveObserver(&heard);
        app.reset();
    }

    // Opens a one-page project whose layer holds the objects.
    void Open(const std::string& objects)
    {
        hcXML xml;
        ASSERT_TRUE(xml.Parse(R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Story><Chapter name="C">)"
                              R"(<Page name="P" uid="10"><Scene><Layer name="L" uid="1">)" +
                              objects + "</Layer></Scene></Page></Chapter></Story></Project>"));
        // A failed ASSERT in this helper returns from Open only; the calling test goes on. The
        // order matters: the story has to be read before its first page can be selected, and one
        // update of zero length runs before the scene is asked for.
        ASSERT_TRUE(tesProjectFile::Read(&xml, &app->GetStoryManager()));
        app->GetStoryManager().SelectPage(app->GetStoryManager().GetChapter(0)->GetPage(0), nullptr);
        app->Update(0);
        ASSERT_NE(Scene(), nullptr);
    }
    tesScene* Scene() const { return app->GetStoryManager().GetCurrentScene(); }
    tesObject* Object(const std::string& name) const { return Scene()->FindObject(name); }
    hcObject* Engine(const std::string& name) const { return Object(name)->GetEngineObject(); }
    // A point of the object's own rectangle in view pixels.
    Vector2 View(const std::string& name, float x, float y) const
    {
        // Goes through the object's current world matrix, so the result follows its position,
        // scale and rotation at the time of the call. For a 40 x 40 image, (20, 20) is its centre.
        // A point needed after the object has moved must be either kept from before or asked for
        // again, depending on which place is meant.
        const gfx::Vec4 p = gfx::Vec2Transform({x, y}, Engine(name)->GetWorldMatrix());
        return {p.x, p.y};
    }
    // A canvas point in view pixels.
    Vector2 Canvas(float x, float y) const
    {
        // Uses the camera's matrix alone, so the point does not depend on any object. Tests use it
        // for empty places, for band corners and for objects whose own matrix is unusable.
        const gfx::Vec4 p = gfx::Vec2Transform({x, y}, app->GetCamera()->GetWorldMatrix());
        return {p.x, p.y};
    }

    static void Send(int kind, int a = 0, int b = 0) { hcInputManager::Get()->DispatchEvent(kind, a, b); }
    // Positions are rounded to whole pixels, as the event carries integers; travel of less than a
    // pixel may disappear.
    static void MoveTo(const Vector2& p) { Send(hcInputManager::kMouseMove, int(std::lround(p.x)), int(std::lround(p.y))); }
    static void Press(const Vector2& p)
    {
        // The button events are sent without coordinates, so the pointer has to be brought to the
        // place first.
        MoveTo(p);
        Send(hcInputManager::kLeftDown);
    }
    static void Release(const Vector2& p)
    {
        MoveTo(p);
        Send(hcInputManager::kLeftUp);
    }
    // Press, travel in a few steps, and (unless asked not to) release.
    static void Drag(const Vector2& from, const Vector2& to, bool release = true)
    {
        Press(from);
        // Travels in quarters of the way: from x = 20 to x = 60 the moves arrive at 30, 40, 50 and
        // 60. The manipulator thus sees intermediate positions, and the last move lands on the
        // target before any release.
        for (int i = 1; i <= 4; ++i)
            MoveTo(Vector2(from.x + (to.x - from.x) * float(i) / 4, from.y + (to.y - from.y) * float(i) / 4));
        if (release) Send(hcInputManager::kLeftUp);
    }
    static void Click(const Vector2& p)
    {
        Press(p);
        Send(hcInputManager::kLeftUp);
    }
    static void KeyDown(int code) { Send(hcInputManager::kKeyDown, code); }
    static void KeyUp(int code) { Send(hcInputManager::kKeyUp, code); }
    // The key is down for the whole action, so a modifier covers the press, the moves and the
    // release alike.
    void Holding(int code, const std::function<void()>& action)
    {
        KeyDown(code);
        action();
        KeyUp(code);
    }
    // Keeps the order of the selection, so comparisons against this list check the order as well
    // as the members.
    std::vector<std::string> SelectedNames() const
    {
        std::vector<std::string> names;
        for (const tesObject* object : m->GetSelection()) names.push_back(object->GetName());
        return names;
    }
    // Does not refresh the scene's markup itself. A test that wants the engine objects' live
    // values in the text calls UpdateMarkup first.
    std::string SavedProject() const
    {
        hcXML xml("Project");
        EXPECT_TRUE(tesProjectFile::Write(&xml, &app->GetStoryManager(), false));
        return xml.ToString();
    }

    std::unique_ptr<gfx::SurfaceHost> window;
    std::unique_ptr<ManipulatedApplication> app;
    tesSceneManipulator* m = nullptr;
    Announcements heard;
    // What the manipulator recorded as undo steps.
    std::vector<std::pair<tesObject*, tesObjectTransform>> transforms;
    // Two parallel lists: the position at index i is where the object at index i stood before the
    // move.
    std::vector<std::pair<std::vector<tesObject*>, std::vector<Vector2>>> groupMoves;
};

// Three equal squares in a row with 60 units between them, so a click at the centre of one cannot
// touch its neighbour.
const char* const kThree = R"(<Image name="A" position="100,100" size="40,40"/>)"
                           R"(<Image name="B" position="200,100" size="40,40"/>)"
                           R"(<Image name="C" position="300,100" size="40,40"/>)";

} // namespace

TEST_F(Manipulation, DraggingMovesTheObjectAndAShortDragIsAClick)
{
    Open(kThree);
    Click(View("A", 20, 20));
    ASSERT_EQ(SelectedNames(), std::vector<std::string>{"A"});
    // Counting starts after the selecting click, so the later check concerns the drags only.
    app->modified = 0;

    // Five pixels of travel: a click, nothing moves.
    Drag(View("A", 20, 20), View("A", 25, 25));
    EXPECT_EQ(Engine("A")->GetPosition(), Vector2(100, 100));
    EXPECT_EQ(heard.transformFinished, 0);

    EXPECT_TRUE(transforms.empty());
    // The pointer travels 50 pixels to the right, and x goes from 100 to 150: once the drag counts
    // as one, the object follows the full distance from the press.
    Drag(View("A", 20, 20), View("A", 70, 20));
    EXPECT_EQ(Engine("A")->GetPosition(), Vector2(150, 100));
    EXPECT_EQ(heard.transformFinished, 1);
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transforms[0].first, Object("A"));
    // The step holds the transform from before the drag, which is what an undo has to put back.
    EXPECT_EQ(transforms[0].second.position, Vector2(100, 100));
    EXPECT_GT(app->modified, 0);
    EXPECT_EQ(m->GetMode(), tesSceneManipulator::Idle);

    // A right press during a drag puts the object back and ends the gesture.
    const int modified = app->modified;
    Drag(View("A", 20, 20), View("A", 60, 60), false);
    EXPECT_NE(Engine("A")->GetPosition(), Vector2(150, 100));
    Send(hcInputManager::kRightDown);
    EXPECT_EQ(Engine("A")->GetPosition(), Vector2(150, 100));
    // The button is still down after the cancel. Its release must neither move the object again
    // nor record anything.
    Send(hcInputManager::kLeftUp);
    EXPECT_EQ(Engine("A")->GetPosition(), Vector2(150, 100));
    EXPECT_EQ(app->modified, modified);
    EXPECT_EQ(transforms.size(), 1u);

    // While a transform action is edited nothing is recorded and the project is not marked.
    m->SetActionEditing(true);
    Drag(View("A", 20, 20), View("A", 40, 20));
    EXPECT_EQ(Engine("A")->GetPosition(), Vector2(170, 100));
    EXPECT_EQ(transforms.size(), 1u);
    EXPECT_EQ(app->modified, modified);
}

TEST_F(Manipulation, ClicksWithModifiersAddRemoveAndClear)
{
    Open(kThree);
    // The points are worked out once, which holds because a click moves nothing.
    const Vector2 a = View("A", 20, 20), b = View("B", 20, 20), empty = Canvas(600, 500);
    struct Step
    {
        int modifier;
        Vector2 point;
        // Each step starts from the selection the previous one left. Shift adds, and leaves an
        // object already selected where it is; Ctrl removes. A click on empty space clears the
        // selection only without a modifier, as the fifth to seventh steps show.
        std::vector<std::string> selection;
    } steps[] = {
        {0, a, {"A"}},
        {kShift, b, {"A", "B"}},
        {kShift, a, {"A", "B"}},
        {kCtrl, a, {"B"}},
        {kShift, empty, {"B"}},
        {kCtrl, empty, {"B"}},
        {0, empty, {}},
        {0, b, {"B"}},
        {0, a, {"A"}},
    };
    for (const Step& step : steps) {
        if (step.modifier != 0) KeyDown(step.modifier);
        Click(step.point);
        if (step.modifier != 0) KeyUp(step.modifier);
        EXPECT_EQ(SelectedNames(), step.selection) << step.point.x << "," << step.point.y << " with " << step.modifier;
    }
    EXPECT_EQ(m->GetSelectionType(), "Image");
}

TEST_F(Manipulation, ABandSelectsWhatItsRotatedRectanglesOverlap)
{
    // D is a diamond (a square turned 45 degrees about its centre, 400,300): its bounding box reaches
    // 329,229 but its rectangle does not.
    Open(R"(<Image name="A" position="100,100" size="40,40"/>)"
         R"(<Image name="D" position="400,300" pivot="50,50" size="100,100"/>)"
         R"(<Image name="F" position="700,500" size="40,40"/>)");
    // Half the diagonal is 50 times the root of 2, about 70.7, so a point is inside the diamond
    // when its x and y distances from (400, 300) add up to less than that. The band corner (345,
    // 245) gives 55 + 55 = 110 and misses, although it is inside the bounding box; (380, 260)
    // gives 20 + 40 = 60 and hits.
    Engine("D")->SetRotation(kPi / 4);
    struct Case
    {
        int modifier;
        Vector2 end;
        std::vector<std::string> before, after;
        uint32_t colour;
    } cases[] = {
        {0, {345, 245}, {}, {"A"}, 0xFF00FF00u},
        {0, {380, 260}, {}, {"A", "D"}, 0xFF00FF00u},
        {kCtrl, {380, 260}, {"A", "D", "F"}, {"F"}, 0xFFFF0000u},
        {kShift, {380, 260}, {"F"}, {"F", "A", "D"}, 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        m->ClearSelection(false);
        // The starting selection is built in the order given. With Shift the band's finds are
        // appended, hence F before A and D; with Ctrl they are taken out, which leaves F, since it
        // lies outside the band.
        for (const std::string& name : c.before) m->AddToSelection(Object(name), false);
        if (c.modifier != 0) KeyDown(c.modifier);
        // The button stays down so that the mode can be read while the band is up; the release
        // below applies the selection.
        Drag(Canvas(90, 90), Canvas(c.end.x, c.end.y), false);
        EXPECT_EQ(m->GetMode(), tesSceneManipulator::Band);
        Send(hcInputManager::kLeftUp);
        if (c.modifier != 0) KeyUp(c.modifier);
        EXPECT_EQ(SelectedNames(), c.after) << c.end.x << " with " << c.modifier;
    }
}

TEST_F(Manipulation, AGroupMovesTogetherAndARightPressPutsItBack)
{
    Open(kThree);
    for (const char* name : {"A", "B", "C"}) m->AddToSelection(Object(name), false);
    // B is dragged by (30, 20), and A and C must move by the same offset although the pointer
    // never touches them.
    Drag(View("B", 10, 10), View("B", 40, 30), false);
    EXPECT_EQ(Engine("A")->GetPosition(), Vector2(130, 120));
    EXPECT_EQ(Engine("C")->GetPosition(), Vector2(330, 120));
    Send(hcInputManager::kRightDown);
    EXPECT_EQ(Engine("A")->GetPosition(), Vector2(100, 100));
    EXPECT_EQ(Engine("B")->GetPosition(), Vector2(200, 100));
    EXPECT_EQ(Engine("C")->GetPosition(), Vector2(300, 100));
    Send(hcInputManager::kLeftUp);
    EXPECT_TRUE(groupMoves.empty());

    // With Shift the offset lands on the 16-unit grid; the move is one step with every start position.
    Holding(kShift, [&] { Drag(View("B", 10, 10), View("B", 45, 20)); });
    // The offset is (35, 10) and becomes (32, 0). It is cut down to a multiple of 16, not rounded
    // to the nearest, or the 10 would have become 16.
    EXPECT_EQ(Engine("A")->GetPosition(), Vector2(132, 100));
    EXPECT_EQ(Engine("C")->GetPosition(), Vector2(332, 100));
    ASSERT_EQ(groupMoves.size(), 1u);
    // The objects are listed in selection order, whichever of them the pointer took hold of. All
    // three belong to one step, so a single undo can put the group back.
    EXPECT_EQ(groupMoves[0].first, (std::vector<tesObject*>{Object("A"), Object("B"), Object("C")}));
    EXPECT_EQ(groupMoves[0].second, (std::vector<Vector2>{{100, 100}, {200, 100}, {300, 100}}));
    EXPECT_TRUE(transforms.empty());
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(Manipulation, MovingWithShiftSnapsToTheParentsEdgesOrTheGrid)
{
    Open(R"(<Image name="A" position="100,100" size="40,40"/>)");
    m->Select(Object("A"), false);
    // Near the left edge: the bounds land on 0; elsewhere the position lands on a multiple of 16.
    Holding(kShift, [&] { Drag(View("A", 20, 20), View("A", -75, 37)); });
    // The drag is (-95, 17). That brings x to 5, close enough to the left edge to land on 0, and y
    // to 117, which goes down to 112, the multiple of 16 below it.
    EXPECT_EQ(Engine("A")->GetPosition(), Vector2(0, 112));
}

TEST_F(Manipulation, RotatingSnapsWithShiftAndStaysFiniteThroughTheCentre)
{
    Open(R"(<Image name="A" position="300,300" pivot="100,50" size="200,100"/>)");
    m->Select(Object("A"), false);
    // The object turns about its pivot, so this point stays put on screen through all the
    // rotations below and needs to be worked out only once.
    const Vector2 centre = View("A", 100, 50);
    // The rotation handle is taken hold of 32 view pixels to the right of the pivot while the
    // rotation is 0. That is why the rotation is set back to 0 before each further drag from this
    // point.
    const Vector2 knob(centre.x + 32, centre.y);

    // A quarter turn clockwise on screen.
    Drag(knob, Vector2(centre.x, centre.y + 32));
    EXPECT_NEAR(Engine("A")->GetRotation(), kPi / 2, 1e-3);
    EXPECT_EQ(heard.transformFinished, 1);

    Engine("A")->SetRotation(0);
    // 30 degrees with Shift: the nearest multiple of 22.5.
    Holding(kShift, [&] { Drag(knob, Vector2(centre.x + 60 * std::cos(kPi / 6), centre.y + 60 * std::sin(kPi / 6))); });
    // 30 / 22.5 is about 1.33, so the nearest step is one, an eighth of pi. Snapping also takes
    // out the small error that whole-pixel pointer positions bring into the angle.
    EXPECT_NEAR(Engine("A")->GetRotation(), kPi / 8, 1e-4);
    // These targets lie to either side of a half turn. Only a whole number of steps is asked for,
    // not which one, because the same direction can be given as rotations a full turn apart.
    for (float degrees : {-100.0f, 170.0f, 260.0f}) {
        Engine("A")->SetRotation(0);
        const float r = degrees * kPi / 180;
        Holding(kShift, [&] { Drag(knob, Vector2(centre.x + 60 * std::cos(r), centre.y + 60 * std::sin(r))); });
        const float steps = Engine("A")->GetRotation() / (kPi / 8);
        EXPECT_NEAR(steps, std::round(steps), 1e-3) << degrees;
    }

    // Through the centre: the pointer on the centre changes nothing, the rotation stays a number.
    Engine("A")->SetRotation(0);
    Press(knob);
    MoveTo(Vector2(centre.x + 10, centre.y));
    // On the pivot itself the pointer has no direction, so there is no angle to take. The drag
    // must get past this point without putting a NaN into the rotation.
    MoveTo(centre);
    MoveTo(Vector2(centre.x, centre.y + 0.4f));
    EXPECT_TRUE(std::isfinite(Engine("A")->GetRotation()));
    MoveTo(Vector2(centre.x - 20, centre.y));
    Send(hcInputManager::kLeftUp);
    EXPECT_TRUE(std::isfinite(Engine("A")->GetRotation()));
    // The pointer ends on the opposite side of the pivot from the handle, a half turn. It may come
    // out as pi or as -pi, hence the absolute value.
    EXPECT_NEAR(std::fabs(Engine("A")->GetRotation()), kPi, 1e-3);
    // Writes the live rotation into the markup, so that the search of the saved text below would
    // find a NaN if there were one.
    app->GetStoryManager().GetCurrentPage()->GetScene()->UpdateMarkup();
    EXPECT_EQ(SavedProject().find("nan"), std::string::npos);
}

TEST_F(Manipulation, ScalingFromACornerSnapsToTenthsAndNeverGoesBelowAHundredth)
{
    Open(R"(<Image name="A" position="100,100" size="100,100"/>)");
    m->Select(Object("A"), false);
    struct Case
    {
        bool shift;
        Vector2 to;
        // The larger of the two directions decides: (150, 130) on a 100 x 100 image gives 1.5.
        // With Shift the scale is cut down to a tenth, so 1.47 becomes 1.4 and not 1.5. Dragging
        // past the opposite corner stops at 0.01, with Shift too, so the scale stays above zero.
        float scale;
    } cases[] = {
        {false, {150, 130}, 1.5f},
        {true, {163, 100}, 1.6f},
        {true, {100, 147}, 1.4f},
        {false, {-300, -300}, 0.01f},
        {true, {-300, -300}, 0.01f},
    };
    for (const Case& c : cases) {
        // Has to come before the drag, as View uses the current scale: only at scale 1 does a
        // target of 150 mean one and a half times the width.
        Engine("A")->SetScale(1);
        if (c.shift) KeyDown(kShift);
        Drag(View("A", 100, 100), View("A", c.to.x, c.to.y));
        if (c.shift) KeyUp(kShift);
        EXPECT_NEAR(Engine("A")->GetScale(), c.scale, 1e-4) << c.to.x << "," << c.to.y;
    }
}

TEST_F(Manipulation, ResizingFromAnEdgeSnapsToSixteenAndKeepsTheFarEdge)
{
    Open(R"(<Image name="A" position="100,100" size="100,60"/>)");
    m->Select(Object("A"), false);
    struct Case
    {
        bool shift;
        // With Shift the travel of the edge is snapped, not the resulting size: 37 becomes 32, so
        // the width is 132, which is no multiple of 16. Pulling the left edge by the same amount
        // also moves x from 100 to 68, which keeps the right edge at 200. Dragging an edge past
        // the opposite one stops at a width of 1.
        Vector2 from, to, size, position;
    } cases[] = {
        {false, {100, 30}, {137, 30}, {137, 60}, {100, 100}},
        {true, {100, 30}, {137, 30}, {132, 60}, {100, 100}},
        {true, {0, 30}, {-37, 30}, {132, 60}, {68, 100}},
        {false, {50, 60}, {50, 90}, {100, 90}, {100, 100}},
        {false, {100, 30}, {-50, 30}, {1, 60}, {100, 100}},
    };
    for (const Case& c : cases) {
        // Both are put back before each case, because a drag of the left edge changes the position
        // as well as the size.
        Engine("A")->SetSize(Vector2(100, 60));
        Engine("A")->SetPosition(Vector2(100, 100));
        if (c.shift) KeyDown(kShift);
        Drag(View("A", c.from.x, c.from.y), View("A", c.to.x, c.to.y));
        if (c.shift) KeyUp(kShift);
        EXPECT_EQ(Engine("A")->GetSize(), c.size) << c.to.x;
        EXPECT_EQ(Engine("A")->GetPosition(), c.position) << c.to.x;
    }
}

TEST_F(Manipulation, ThePivotMovesWithoutMovingTheObjectAndSnapsToTheMiddle)
{
    Open(R"(<Image name="A" position="100,100" size="100,60"/>)");
    m->Select(Object("A"), false);
    const Vector2 before = View("A", 0, 0);
    KeyDown(kCtrl), KeyDown(kAlt), KeyDown(kShift);
    Drag(View("A", 52, 27), View("A", 48, 31));
    KeyUp(kCtrl), KeyUp(kAlt), KeyUp(kShift);
    // The release point (48, 31) is within a few units of the middle of the 100 x 60 image and
    // snaps to it. The position is the place of the pivot, so it has to change along with the
    // pivot; the corner (0, 0) staying where it was in the view shows that it does.
    EXPECT_EQ(Engine("A")->GetPivot(), Vector2(50, 30));
    EXPECT_NEAR(View("A", 0, 0).x, before.x, 1e-3);
    EXPECT_NEAR(View("A", 0, 0).y, before.y, 1e-3);
}

TEST_F(Manipulation, PanningFollowsSpaceOrTheMiddleButtonEvenDuringPlay)
{
    Open(kThree);
    const Vector2 start = app->GetPan();
    Holding(kSpace, [&] { Drag(Vector2(0, 0), Vector2(30, -20)); });
    EXPECT_EQ(app->GetPan(), Vector2(start.x + 30, start.y - 20));
    m->SetActive(false);
    // Brings the pointer to a known start, because the middle press carries no position of its
    // own.
    MoveTo(Vector2(0, 0));
    Send(hcInputManager::kMiddleDown);
    MoveTo(Vector2(-10, 5));
    Send(hcInputManager::kMiddleUp);
    // Both pans add up: (30, -20) from the Space drag and (-10, 5) from the middle button make
    // (20, -15). The second one works although the manipulator has been switched off.
    EXPECT_EQ(app->GetPan(), Vector2(start.x + 20, start.y - 15));
    // Presses do nothing while it is off.
    Click(View("A", 20, 20));
    // Also shows that the Space drag above panned without selecting anything.
    EXPECT_TRUE(m->GetSelection().empty());
}

TEST_F(Manipulation, ArrowKeysNudgeTheSelectionAndMarkTheProjectModified)
{
    Open(kThree);
    m->Select(Object("A"), false);
    m->AddToSelection(Object("B"), false);
    app->modified = 0;
    KeyDown(kRight), KeyUp(kRight);
    Holding(kShift, [] { KeyDown(kDown), KeyUp(kDown); });
    KeyDown(kLeft), KeyUp(kLeft);
    // An arrow key moves by 1, with Shift by 10: right, ten down and left again leave (100, 110).
    EXPECT_EQ(Engine("A")->GetPosition(), Vector2(100, 110));
    EXPECT_EQ(Engine("B")->GetPosition(), Vector2(200, 110));
    // Three nudges of two objects give six move announcements, while the project is marked once
    // per nudge, not once per object.
    EXPECT_EQ(heard.moved, 6);
    EXPECT_EQ(app->modified, 3);
    // The run is one step holding where the objects stood before it.
    ASSERT_EQ(groupMoves.size(), 1u);
    EXPECT_EQ(groupMoves[0].second, (std::vector<Vector2>{{100, 100}, {200, 100}}));

    // A press ends the run: the next nudge of one object is a step of its own.
    m->Select(Object("A"), false);
    KeyDown(kRight), KeyUp(kRight);
    KeyDown(kRight), KeyUp(kRight);
    Click(View("A", 20, 20));
    Click(View("A", 0, 0)); // a corner handle let go unmoved: nothing to record
    KeyDown(kRight), KeyUp(kRight);
    ASSERT_EQ(transforms.size(), 2u);
    // Nudges of a single object are recorded through the one-object callback. The first two, from
    // x = 100 to 102, form one step; the clicks end that run, so the third starts a new step from
    // 102.
    EXPECT_EQ(transforms[0].second.position, Vector2(100, 110));
    EXPECT_EQ(transforms[1].second.position, Vector2(102, 110));
}

TEST_F(Manipulation, KeysOutsideTheTableAndScanCodesFromTheViewAreIgnored)
{
    Open(kThree);
    m->Select(Object("A"), false);
    // Has to exist before the keys are sent, or their messages would not be counted.
    LogCapture log;
    // 42 is a scan code of Shift, but fed from the view it is "*": the nudge stays one pixel.
    KeyDown(42);
    KeyDown(65);
    KeyDown(kRight);
    // Had code 42 been taken for Shift, the nudge would have been 10 and x would be 110.
    EXPECT_EQ(Engine("A")->GetPosition(), Vector2(101, 100));
    EXPECT_EQ(log.Count("key code 65"), 1);
    EXPECT_EQ(log.Count("key code 42"), 1);
    KeyUp(42), KeyUp(65), KeyUp(kRight);

    // Delete and copy are requested when the key is let go, so a lone release is enough here. For
    // the copy, only Ctrl has to be down at that moment.
    KeyUp(kDelete);
    EXPECT_EQ(heard.deleteRequested, 1);
    Holding(kCtrl, [] { KeyUp(67); });
    EXPECT_EQ(heard.copyRequested, 1);
}

TEST_F(Manipulation, AResizedTextShowsTheFillerOnlyWhileItsEdgeIsDragged)
{
    const std::string text = R"(<Text name="T" text="Hello" position="100,100" size="200,40" trim="false"/>)";
    EXPECT_EQ(tesSceneManipulator::FillerText().size(), 1787u);
    Open(text);
    m->Select(Object("T"), false);
    auto* engine = static_cast<hcTextBase*>(Engine("T"));
    ASSERT_EQ(engine->GetSize().x, 200);
    // The height is read from the engine object instead of being assumed to be the 40 of the
    // markup, so the press hits the middle of the edge.
    const float middle = engine->GetSize().y / 2;
    const Vector2 edge = View("T", 200, middle);

    // Released: the text comes back, wrapping stays on.
    Press(edge);
    // The filler appears on the press alone, before the pointer has moved.
    EXPECT_EQ(engine->GetText(), tesSceneManipulator::FillerText());
    EXPECT_TRUE(engine->GetWrap());
    MoveTo(Vector2(edge.x + 40, edge.y));
    Send(hcInputManager::kLeftUp);
    EXPECT_EQ(engine->GetText(), "Hello");
    EXPECT_EQ(engine->GetSize().x, 240);

    // Cancelled by a right press, by lost focus, or interrupted by a markup refresh (a save or an autosave).
    const std::vector<std::function<void()>> endings = {
        [] { Send(hcInputManager::kRightDown); },
        [this] { m->CancelGesture(); },
        [this] {
            Scene()->UpdateMarkup();
            EXPECT_EQ(SavedProject().find("Lorem"), std::string::npos);
        },
        // A write-back of one layer (an undo step taking the layer out) commits it too.
        [this] {
            Scene()->GetLayer(0)->UpdateMarkup();
            std::string stored;
            // Reads the stored markup and not the engine object: the filler must not have been
            // written there during the drag.
            EXPECT_TRUE(Object("T")->GetMarkupString("text", stored));
            EXPECT_EQ(stored, "Hello");
        },
    };
    for (const auto& end : endings) {
        // A refresh keeps the drag going: each round takes the edge where the last one left it.
        const float width = engine->GetSize().x;
        Drag(View("T", width, middle), View("T", width + 20, middle), false);
        EXPECT_EQ(engine->GetText(), tesSceneManipulator::FillerText());
        end();
        EXPECT_EQ(engine->GetText(), "Hello");
        // For the endings that cancel, this is a leftover release and changes nothing. After a
        // refresh the drag is still going on, and this is what ends it, so the next round can
        // press again.
        Send(hcInputManager::kLeftUp);
    }
}

// An undo or redo step may free or reselect what a drag holds: the step's announcement calls the drag off, and
// the rest of it (moves, the release) changes and records nothing, whatever the step selected.
TEST_F(Manipulation, AnUndoOrRedoStepCallsOffTheDragUnderWay)
{
    Open(std::string(kThree) + R"(<Text name="T" text="Hello" position="100,300" size="200,40"/>)");
    struct Case
    {
        const char* object;
        float x, y; // the press, in the object's own units
        uint32_t mode;
    };
    // The press point decides the gesture: inside the image it moves, on its bottom right corner
    // it scales, and on the middle of the text box's right edge it resizes.
    const Case cases[] = {{"A", 20, 20, tesSceneManipulator::Move},
                          {"A", 40, 40, tesSceneManipulator::Scale},
                          {"T", 200, 20, tesSceneManipulator::Resize}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object + std::string(" ") + std::to_string(c.mode));
        // Each round checks that nothing was recorded, so the steps of earlier rounds must not be
        // left in the list.
        transforms.clear();
        m->Select(Object(c.object), false);
        const tesObjectTransform before = Object(c.object)->GetTransform();
        Drag(View(c.object, c.x, c.y), View(c.object, c.x + 30, c.y + 30), false);
        ASSERT_EQ(m->GetMode(), c.mode);

        // Only the announcement is sent and no undo is carried out, so any change back to the old
        // transform is the manipulator's own doing.
        tesSceneNotifier::Get()->Notify(tesSceneNotifier::UndoStarting);
        EXPECT_EQ(m->GetMode(), uint32_t(tesSceneManipulator::Idle));
        const tesObjectTransform now = Object(c.object)->GetTransform();
        EXPECT_EQ(now.position, before.position);
        EXPECT_EQ(now.size, before.size);
        EXPECT_EQ(now.scale, before.scale);
        EXPECT_EQ(static_cast<hcTextBase*>(Engine("T"))->GetText(), "Hello");

        // The step selects another object (an undone delete does); the drag goes on and ends.
        m->Select(Object("B"), false);
        MoveTo(View("B", 35, 35));
        Release(View("B", 35, 35));
        EXPECT_EQ(Engine("B")->GetPosition(), Vector2(200, 100));
        EXPECT_TRUE(transforms.empty());
    }
}

TEST_F(Manipulation, TestPlayStartedMidResizeKeepsNoFillerInTheStory)
{
    Open(R"(<Text name="T" text="Hello" position="100,100" size="200,40"/>)");
    m->Select(Object("T"), false);
    const float middle = Engine("T")->GetSize().y / 2;
    Drag(View("T", 200, middle), View("T", 260, middle), false);
    ASSERT_EQ(static_cast<hcTextBase*>(Engine("T"))->GetText(), tesSceneManipulator::FillerText());
    ASSERT_TRUE(app->PlayFromCurrentPage());
    // Checked while the test play is running and once more after the late release, since both are
    // moments at which the filler could get into the story.
    EXPECT_EQ(SavedProject().find("Lorem"), std::string::npos);
    app->GetStoryManager().GetStoryPlayer()->Stop();
    Send(hcInputManager::kLeftUp);
    EXPECT_EQ(SavedProject().find("Lorem"), std::string::npos);
    // The half-done drag is called off: the box keeps its size.
    EXPECT_NE(SavedProject().find("200,40"), std::string::npos);
}

TEST_F(Manipulation, ObjectsWithoutAUsablePlacementAreLeftAlone)
{
    Open(R"(<Image name="Z" position="100,100" size="40,40" scale="0"/>)"
         R"(<Image name="N" position="200,100" size="40,40"/>)");
    LogCapture log;
    for (const char* name : {"Z", "N"}) {
        // Set on the engine object after loading, so the NaN does not have to pass through the
        // markup.
        if (std::string(name) == "N") Engine("N")->SetPosition(Vector2(std::nanf(""), 100));
        m->Select(Object(name), false);
        KeyDown(kRight), KeyUp(kRight);
        // Canvas points are used because View would go through the object's own matrix, which is
        // NaN for N and flat for Z.
        Drag(Canvas(110, 110), Canvas(160, 160));
    }
    // Each of the two objects refuses the drag once. The nudge is refused for N only: Z has a
    // sound position despite its zero scale, so the arrow key takes it to 101 and the drag adds
    // nothing.
    EXPECT_EQ(log.Count("cannot be moved, scaled or turned"), 2);
    EXPECT_EQ(log.Count("is not moved"), 1);
    EXPECT_EQ(Engine("Z")->GetPosition(), Vector2(101, 100));
}

TEST_F(Manipulation, HandleCursorsFollowThePointer)
{
    Open(R"(<Image name="A" position="100,100" size="100,60"/>)");
    m->Select(Object("A"), false);
    CursorWatcher cursor;
    tesCursorNotifier::Get()->AddObserver(&cursor);
    MoveTo(View("A", 100, 30));
    MoveTo(View("A", 101, 31));
    MoveTo(View("A", 50, 30));
    MoveTo(View("A", 100, 60));
    MoveTo(View("A", 100, 0));
    MoveTo(View("A", 300, 300));
    // The watcher is a local, and the notifier outlives it, so it has to be taken off before the
    // test ends.
    tesCursorNotifier::Get()->RemoveObserver(&cursor);
    // The right edge gives 3, and the small move on the same handle announces nothing new. The
    // inside of the object gives 0. The bottom right corner gives 4, the top right corner shares
    // that cursor and is silent, and leaving the object gives 0 again.
    EXPECT_EQ(cursor.codes, (std::vector<int>{3, 0, 4, 0}));
}

// ---- Overlay ------------------------------------------------------------------------------------------------

namespace {

// The frame drawn without presenting, read back.
gfx::Image DrawnFrame(ManipulatedApplication& app)
{
    EXPECT_TRUE(app.BeginRender());
    app.Render();
    EXPECT_TRUE(app.EndRender());
    return testsupport::ReadAll(*hcDirectXDevice::Get()->GetD3DDevice());
}

// The read-back pixel a view point falls in (800 x 600: the engine's half-pixel alignment, y turned over).
uint32_t At(const gfx::Image& image, const Vector2& view, int dx = 0, int dy = 0)
{
    // The view's origin lies in the middle of the picture: view point (0, 0) falls in pixel (399,
    // 300). The offsets dx and dy are added after rounding down, so they count whole picture
    // pixels from that one.
    return image.PixelArgb(int(std::floor(view.x + 399.5f)) + dx, int(std::floor(view.y + 300.5f)) + dy);
}

} // namespace

TEST_F(Manipulation, HandlesOfATurnedObjectAreUprightSquaresOnItsCornersAndEdges)
{
    Open(R"(<Image name="A" position="300,300" pivot="100,50" size="200,100"/>)");
    Engine("A")->SetRotation(kPi / 6);
    m->Select(Object("A"), false);
    const gfx::Image image = DrawnFrame(*app);
    testsupport::DumpPng(image, "manipulator-handles");
    struct Handle
    {
        Vector2 local;
        // Corners and edge middles differ in colour, so the test also tells which kind of handle
        // is drawn where.
        uint32_t fill;
    } handles[] = {
        {{0, 0}, 0xFFFF8000u}, {{200, 0}, 0xFFFF8000u}, {{0, 100}, 0xFFFF8000u}, {{200, 100}, 0xFFFF8000u},
        {{100, 0}, 0xFF0080FFu}, {{0, 50}, 0xFF0080FFu}, {{200, 50}, 0xFF0080FFu}, {{100, 100}, 0xFF0080FFu},
    };
    for (const Handle& h : handles) {
        // After the turn the handle's point generally lies between pixels. At rounds it down to
        // one pixel, and the square has to be centred on exactly that one.
        const Vector2 c = View("A", h.local.x, h.local.y);
        // A 7 x 7 square: a 5 x 5 fill inside a black border, upright whatever the object's rotation.
        for (int d = -2; d <= 2; ++d) {
            EXPECT_EQ(At(image, c, d, -2), h.fill) << h.local.x << "," << h.local.y << " column " << d;
            EXPECT_EQ(At(image, c, 2, d), h.fill) << h.local.x << "," << h.local.y << " row " << d;
        }
        for (int d = -3; d <= 3; ++d) {
            EXPECT_EQ(At(image, c, d, -3), 0xFF000000u) << h.local.x << "," << h.local.y << " top " << d;
            EXPECT_EQ(At(image, c, 3, d), 0xFF000000u) << h.local.x << "," << h.local.y << " right " << d;
        }
        // One pixel beyond the top border must not be black, which keeps the square from being
        // larger than 7 x 7.
        EXPECT_NE(At(image, c, 0, -4), 0xFF000000u) << h.local.x << "," << h.local.y;
    }
}

TEST_F(Manipulation, OutlinesLandOnWholePixelsAndTheBandTakesItsModifiersColour)
{
    Open(R"(<Image name="A" position="100,100" size="40,40"/><Image name="B" position="300,100" size="40,40"/>)");
    m->Select(Object("A"), false);
    // The points checked below are edge middles, where a single selected object shows a blue
    // handle. With two objects selected the outline is expected there instead.
    m->AddToSelection(Object("B"), false);
    gfx::Image image = DrawnFrame(*app);
    // The top edge of A: one row of outline, nothing of it above or below.
    const Vector2 top = View("A", 20, 0);
    EXPECT_EQ(At(image, top), 0xFF00FF00u);
    EXPECT_NE(At(image, top, 0, -1), 0xFF00FF00u);
    EXPECT_NE(At(image, top, 0, 1), 0xFF00FF00u);
    const Vector2 left = View("A", 0, 20);
    EXPECT_EQ(At(image, left), 0xFF00FF00u);
    EXPECT_NE(At(image, left, -1, 0), 0xFF00FF00u);
    EXPECT_NE(At(image, left, 1, 0), 0xFF00FF00u);

    struct Case
    {
        int modifier;
        uint32_t colour;
    } cases[] = {{0, 0xFF00FF00u}, {kCtrl, 0xFFFF0000u}, {kShift, 0xFF00FF00u}};
    for (const Case& c : cases) {
        if (c.modifier != 0) KeyDown(c.modifier);
        // The button is kept down so that the band is still there when the frame is drawn. The
        // pixels are then taken from its top and right sides.
        Drag(Canvas(500, 400), Canvas(600, 450), false);
        image = DrawnFrame(*app);
        EXPECT_EQ(At(image, Canvas(550, 400)), c.colour) << c.modifier;
        EXPECT_EQ(At(image, Canvas(600, 420)), c.colour) << c.modifier;
        // Cancels the band instead of letting it change the selection; the release that follows
        // leaves the button up for the next case.
        Send(hcInputManager::kRightDown);
        Send(hcInputManager::kLeftUp);
        if (c.modifier != 0) KeyUp(c.modifier);
    }
}

TEST_F(Manipulation, FreeTextEdgesAreYellowAndTheVeilDarkensAllButTheEditedObject)
{
    Open(R"(<Text name="T" text="Hello" position="100,100" size="200,40" wrap="false" trim="false"/>)");
    m->Select(Object("T"), false);
    // The size is read back from the engine object, as the box may not keep the size in the
    // markup.
    const Vector2 size = Engine("T")->GetSize();
    // With more than 24 units of height, the quarter-height point is over 6 away from both the
    // corner and the edge middle, clear of handles that reach 3 pixels from their centre.
    ASSERT_GT(size.y, 24);
    gfx::Image image = DrawnFrame(*app);
    EXPECT_EQ(At(image, View("T", size.x, size.y / 4)), 0xFFFFFF00u);
    EXPECT_EQ(At(image, View("T", size.x / 4, size.y)), 0xFFFFFF00u);
    EXPECT_EQ(At(image, View("T", size.x * 3 / 4, 0)), 0xFF00FF00u);
    // Both pixels are taken before the veil is switched on, as the values to compare with
    // afterwards.
    const uint32_t outside = At(image, Canvas(600, 500)), inside = At(image, View("T", size.x / 2, size.y / 4));

    m->SetActionEditing(true);
    image = DrawnFrame(*app);
    const uint32_t veiled = At(image, Canvas(600, 500));
    // Compares the lowest byte, blue, and wants it between 40 and 60 percent of the unveiled
    // value: a blue of 120 would have to end up between 48 and 72. The pixel inside the edited
    // text must stay exactly the same.
    EXPECT_LT(veiled & 0xFF, (outside & 0xFF) * 6 / 10);
    EXPECT_GT(veiled & 0xFF, (outside & 0xFF) * 4 / 10);
    EXPECT_EQ(At(image, View("T", size.x / 2, size.y / 4)), inside);
}
