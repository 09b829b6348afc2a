// Undo batches: order of undo and redo, and discarding steps that free what they own only once.
#include "story/model/tesUndoBatch.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Writes one letter and its name for each call: u for undo, r for redo, d for destruction. The
// order of a batch's work can then be read from one string.
struct Step : tesUndo
{
    Step(std::string n, std::string* log, int* frees) : name(std::move(n)), log(log), frees(frees) {}
    void Undo() override { *log += "u" + name; }
    void Redo() override { *log += "r" + name; }
    void Discard() override
    {
        // A repeated Discard finds null and returns, so the count rises once per step however
        // often it is called.
        if (owned == nullptr) return;
        delete owned;
        owned = nullptr;
        ++*frees;
    }
    ~Step() override { *log += "d" + name; }
    std::string GetDescription() const override { return name; }

    std::string name;
    std::string* log;
    int* frees;
    int* owned = new int(0);
};

} // namespace

TEST(UndoBatch, UndoesLastToFirstAndRedoesFirstToLast)
{
    // Declared before the batch and so destroyed after it, because the destructor of a step still
    // writes to the log.
    std::string log;
    int frees = 0;
    tesUndoBatch batch("Paste page");
    for (const char* name : {"A", "B", "C"}) batch.Add(new Step(name, &log, &frees));
    // A null step is ignored, so the count stays 3.
    batch.Add(nullptr);
    EXPECT_EQ(batch.GetCount(), 3u);
    EXPECT_EQ(batch.GetDescription(), "Paste page");

    batch.Undo();
    EXPECT_EQ(log, "uCuBuA");
    log.clear();
    batch.Redo();
    EXPECT_EQ(log, "rArBrC");
    log.clear();
}

TEST(UndoBatch, DeletingAfterADiscardFreesEachObjectOnce)
{
    std::string log;
    int frees = 0;
    auto* batch = new tesUndoBatch();
    for (const char* name : {"A", "B", "C"}) batch->Add(new Step(name, &log, &frees));
    batch->Discard();
    EXPECT_EQ(frees, 3);
    delete batch;
    EXPECT_EQ(frees, 3);
    // The steps are destroyed once each, first to last, with nothing undone on the way.
    EXPECT_EQ(log, "dAdBdC");

    tesUndoBatch empty;
    empty.Undo();
    empty.Redo();
    EXPECT_EQ(empty.GetDescription(), "");
}
