// What the headless driver reads off the playing story for a line's "say" event: the cast on stage, by
// ascending id, with the state each appearance shows.
#include "InProcessRunner.h"

#include "engine/scene/hcStateObject.h"
#include "runner/HeadlessDriver.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Flattens each actor to "id=state", so one vector comparison checks the ids, the states and their
// order together. An actor without a state comes out as "ada=", with nothing after the sign.
std::vector<std::string> Described(const std::vector<TranscriptActor>& actors)
{
    std::vector<std::string> described;
    for (const TranscriptActor& actor : actors) described.push_back(actor.id + "=" + actor.state);
    return described;
}

TEST(HeadlessDriverActors, AreTheCastOnStageByIdWithTheStateTheirAppearanceShows)
{
    const fs::path folder = fs::temp_directory_path() / ("tessivo-driver-actors-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Assets");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // runner opens it. Mira is a Set that begins in "calm"; Ada and Zed are Groups without states.
    // Zed is never placed, which shows that a cast member off stage is left out.
    std::ofstream(folder / "Cast.tes", std::ios::binary)
        << "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Cast\"><Settings canvas-size=\"160,120\"/>"
           "<Story><Chapter name=\"One\"><Page name=\"Only\" uid=\"2001\"><Scene><Layer name=\"Stage\">"
           "<SystemText name=\"Line\" font=\"DejaVu Sans\"><Traits><ShowDialogue/></Traits></SystemText></Layer></Scene>"
           "<Action type=\"say\" phrase=\"Who is here?\"/></Page></Chapter>"
           "<Cast><Member id=\"mira\" name=\"Mira\"><Set name=\"Mira\" size=\"10,10\" state=\"calm\">"
           "<State name=\"calm\"/><State name=\"smile\"/></Set></Member>"
           "<Member id=\"ada\" name=\"Ada\"><Group name=\"Ada\" size=\"10,10\"/></Member>"
           "<Member id=\"zed\" name=\"Zed\"><Group name=\"Zed\" size=\"10,10\"/></Member></Cast></Story></Project>";

    // An ASSERT that fails inside the lambda or the helper returns from that function alone, so
    // the folder is still removed at the end of the test.
    runnertest::PlayInProcess((folder / "Cast.tes").string(), (folder / "Runner").string(), [](RunnerApplication& app) {
        EXPECT_TRUE(HeadlessDriver::ActorsOnStage().empty());
        tesCastManager& cast = app.GetStoryManager().GetCastManager();
        tesScene* scene = app.GetStoryManager().GetCurrentPage()->GetScene();
        // Placed in the scene as an entering actor is, so the scene owns them.
        for (const char* id : {"mira", "ada"}) {
            tesObject* actor = cast.GetActor(id);
            ASSERT_NE(actor, nullptr) << id;
            ASSERT_TRUE(scene->AddObject(actor, true)) << id;
            // Being in the scene and being registered as on stage are two separate steps, and an
            // entering actor needs both.
            cast.SetActorOnStage(id, actor);
        }
        // Mira was placed first, yet Ada is expected first: the order comes from the ids, not from
        // the order of entering.
        EXPECT_EQ(Described(HeadlessDriver::ActorsOnStage()), (std::vector<std::string>{"ada=", "mira=calm"}));
        hcStateObject* states = hcStateObject::FromObject(cast.FindActorOnStage("mira")->GetEngineObject());
        ASSERT_NE(states, nullptr);
        // The state is changed on the engine object itself, so the second reading must come from
        // what the appearance shows now, not from the project's "calm".
        states->SetState("smile", false);
        EXPECT_EQ(Described(HeadlessDriver::ActorsOnStage()), (std::vector<std::string>{"ada=", "mira=smile"}));
    });
    fs::remove_all(folder);
}

} // namespace
