// The undo stack: the depth limit, what a push does to the redo list, the menu labels, scene event 12, and the
// ownership rule checked with counting objects under every mix of undo, redo, push, trimming and clearing.
#include "UndoTestSupport.h"

#include "editor/app/UndoStack.h"
#include "editor/app/tesOwningUndo.h"
#include "story/model/tesUndoBatch.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// An object that records how often it was deleted.
struct Counted
{
    explicit Counted(std::map<int, int>& deletions, int id) : deletions(deletions), id(id) {}
    ~Counted() { ++deletions[id]; }
    std::map<int, int>& deletions;
    int id;
};

// A model: the set of objects it holds; deleting what it still holds is the test's job at the end.
using Model = std::set<Counted*>;

// Create (the object was just added) and destroy (just taken out) commands over the model.
class CountedCommand : public tesOwningUndo<Counted>
{
public:
    CountedCommand(Model& model, Counted* object, bool created) : tesOwningUndo(object, !created), m_model(model), m_created(created) {}
    void Undo() override { m_created ? TakeOut() : PutBack(); }
    void Redo() override { m_created ? PutBack() : TakeOut(); }
    std::string GetDescription() const override { return m_created ? "Create counted" : "Delete counted"; }

private:
    void TakeOut()
    {
        if (m_object == nullptr) return;
        m_model.erase(m_object);
        m_owns = true;
    }
    void PutBack()
    {
        if (m_object == nullptr) return;
        m_model.insert(m_object);
        m_owns = false;
    }
    Model& m_model;
    bool m_created;
};

// A command that logs what is done to it.
class Logged : public tesUndo
{
public:
    Logged(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~Logged() override { m_log.push_back("delete " + m_name); }
    void Undo() override { m_log.push_back("undo " + m_name); }
    void Redo() override { m_log.push_back("redo " + m_name); }
    void Discard() override { m_log.push_back("discard " + m_name); }
    std::string GetDescription() const override { return m_name; }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

struct UndoStackTest : undotest::StoryTest
{
    // What the logged commands write; the stack (and with it the commands) goes before it.
    std::vector<std::string> log;
    UndoStack& stack = *UndoStack::Get();
    ~UndoStackTest() override { UndoStack::DestroyInstance(); }
};

} // namespace

TEST_F(UndoStackTest, TheLimitDropsTheOldestStepAndAPushDropsTheRedoList)
{
    for (int i = 0; i < 101; ++i) stack.Push(new Logged(log, std::to_string(i)));
    EXPECT_EQ(stack.GetUndoCount(), 100u);
    EXPECT_EQ(log, (std::vector<std::string>{"discard 0", "delete 0"}));
    log.clear();

    stack.Undo();
    stack.Undo();
    EXPECT_EQ(stack.GetRedoCount(), 2u);
    EXPECT_EQ(stack.PeekRedo()->GetDescription(), "99");
    stack.Push(nullptr);
    EXPECT_EQ(stack.GetRedoCount(), 2u) << "a null push changes nothing";
    stack.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"undo 100", "undo 99", "redo 99"}));
    log.clear();

    stack.Push(new Logged(log, "new"));
    EXPECT_EQ(log, (std::vector<std::string>{"discard 100", "delete 100"}));
    EXPECT_EQ(stack.GetRedoCount(), 0u);
    EXPECT_EQ(stack.GetUndoCount(), 100u);
    log.clear();
    stack.Clear();
    EXPECT_EQ(log.size(), 200u);
    EXPECT_EQ(log.front(), "discard 1") << "oldest first";
    EXPECT_FALSE(stack.CanUndo());
}

TEST_F(UndoStackTest, LabelsNameTheStepThatWouldRun)
{
    EXPECT_EQ(stack.GetUndoLabel(), "Undo\tCtrl+Z");
    EXPECT_EQ(stack.GetRedoLabel(), "Redo\tCtrl+Y");
    stack.Push(new Logged(log, "Transform object"));
    EXPECT_EQ(stack.GetUndoLabel(), "Undo Transform object\tCtrl+Z");
    stack.Undo();
    EXPECT_EQ(stack.GetUndoLabel(), "Undo\tCtrl+Z");
    EXPECT_EQ(stack.GetRedoLabel(), "Redo Transform object\tCtrl+Y");
    EXPECT_TRUE(stack.CanRedo());
    EXPECT_FALSE(stack.CanUndo());
}

TEST_F(UndoStackTest, SceneEvent12ComesBeforeEveryStepAndNeverForNothing)
{
    struct Recorder : hcObserver<tesSceneNotifier>
    {
        std::vector<std::string>& log;
        explicit Recorder(std::vector<std::string>& log) : log(log) { tesSceneNotifier::Get()->AddObserver(this); }
        void OnSceneNotification(int code, void*) override { log.push_back("event " + std::to_string(code)); }
    } recorder(log);
    stack.Undo();
    stack.Redo();
    EXPECT_TRUE(log.empty());
    stack.Push(new Logged(log, "a"));
    stack.Undo();
    stack.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"event 12", "undo a", "event 12", "redo a"}));
}

// Fault: an owned object must be deleted exactly once whatever the stack does with its command; objects the
// model still holds are never deleted by the stack.
TEST_F(UndoStackTest, EveryOwnedObjectIsDeletedExactlyOnceUnderAnyMixOfOperations)
{
    bool trimmed = false;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::map<int, int> deletions;
        Model model;
        int made = 0;
        std::mt19937 random(seed);
        UndoStack local;
        for (int step = 0; step < 1000; ++step) {
            switch (random() % 8) {
            case 0:
            case 1: { // an object created
                auto* object = new Counted(deletions, made++);
                model.insert(object);
                local.Push(new CountedCommand(model, object, true));
                break;
            }
            case 2: { // an object of the model deleted with undo
                if (model.empty()) break;
                auto it = model.begin();
                std::advance(it, random() % model.size());
                Counted* object = *it;
                model.erase(it);
                local.Push(new CountedCommand(model, object, false));
                break;
            }
            case 3: { // a batch: one creation and one deletion in a single step
                auto* object = new Counted(deletions, made++);
                model.insert(object);
                auto* batch = new tesUndoBatch("Paste");
                batch->Add(new CountedCommand(model, object, true));
                if (model.size() > 1) {
                    Counted* other = *model.begin() == object ? *std::next(model.begin()) : *model.begin();
                    model.erase(other);
                    batch->Add(new CountedCommand(model, other, false));
                }
                local.Push(batch);
                break;
            }
            case 4:
            case 5: local.Undo(); break;
            case 6: local.Redo(); break;
            case 7:
                if (random() % 20 == 0) local.Clear();
                break;
            }
            ASSERT_LE(local.GetUndoCount(), 100u);
            trimmed = trimmed || local.GetUndoCount() == 100u;
        }
        local.Clear();
        for (Counted* object : model) delete object;
        ASSERT_EQ(static_cast<int>(deletions.size()), made) << "seed " << seed << ": an object was never deleted";
        for (const auto& [id, count] : deletions) ASSERT_EQ(count, 1) << "seed " << seed << ", object " << id;
    }
    EXPECT_TRUE(trimmed) << "the mix never reached the limit";
}
