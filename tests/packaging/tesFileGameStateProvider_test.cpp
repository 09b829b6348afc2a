// Saved games: the save file's layout, slots in memory, the atomic write and what a failed one keeps, the
// load order with its failures, and the runner reading saves back from the folder.
#include "ZipTestSupport.h"

#include "engine/audio/AudioTestFixture.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/tesAudio.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcDebug.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "packaging/SaveGameFile.h"
#include "packaging/ZipReader.h"
#include "story/model/tesGameStateStory.h"
#include "packaging/tesFileGameStateProvider.h"
#include "support/HeadlessDevice.h"

#include "support/FileSizeLimit.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>

namespace fs = std::filesystem;
using Mode = tesFileGameStateProvider::Mode;

namespace {

// A story that records what the provider asks of it.
struct FakeStory : tesGameStateStory
{
    bool IsPlaying() const override { return playing; }
    int32_t GetProjectUid() const override { return projectUid; }
    // The page uid is written out even when there is no current page, so the return value alone
    // tells whether it counts.
    bool GetCurrentPageUid(int32_t& uid) const override
    {
        uid = pageUid;
        return hasPage;
    }
    // Two pages exist in this story. Uids such as 77 and 99 therefore stand for pages that have
    // since been removed.
    bool HasPage(int32_t uid) const override { return uid == 42 || uid == 43; }
    // Null until a test makes a camera, and the saved state then has no camera element.
    hcObject* GetCamera() override { return camera.get(); }

    // Writes exactly one layer, which LoadScene counts again, so "scene 1" in the recorded calls
    // shows that the same element came back.
    void SaveScene(hcXML& xml) override
    {
        xml.AddChild("Layer");
        xml.SetString("name", "Stage");
        xml.Leave();
    }
    // The saved pair returns through SetActorObject on loading and is recorded as "actor Anna 7".
    void SaveActors(hcXML& xml) override
    {
        xml.AddChild("Actor");
        xml.SetString("name", "Anna");
        xml.SetInt("object-uid", 7);
        xml.Leave();
    }
    void SaveActions(hcXML& xml) override { xml.AddChild("Context"), xml.Leave(); }
    void SaveMemory(hcXML& xml) override { xml.AddChild("Variable"), xml.SetString("name", "score"), xml.Leave(); }
    void SaveLog(hcXML& xml) override { xml.AddChild("Page"), xml.Leave(); }
    // Fills the whole picture with one shade, alpha included. Returning false makes a save whose
    // zip holds index.xml alone.
    bool RenderThumbnail(int width, int height, gfx::Image& image) override
    {
        if (!thumbnails) return false;
        image.w = width;
        image.h = height;
        // The cast comes first so that the whole product is computed in size_t; a 256 by 256
        // picture takes 262144 bytes.
        image.rgba.assign(size_t(width) * height * 4, thumbnailShade);
        return true;
    }

    // Counts its living instances through the pointer it is given, so a test can see whether the
    // provider freed a snapshot or handed it on.
    struct Snapshot : hcContainer
    {
        explicit Snapshot(int* live) : hcContainer(nullptr, "snapshot"), live(live) { ++*live; }
        ~Snapshot() override { --*live; }
        int* live;
    };
    // The result is a bare owning pointer. The provider has to pass it to AttachSnapshot or delete
    // it when the load fails.
    hcObject* MakeFadeSnapshot() override
    {
        calls.push_back("snapshot");
        return sceneShown ? new Snapshot(&liveSnapshots) : nullptr;
    }
    bool EnterPage(int32_t uid) override
    {
        calls.push_back("page " + std::to_string(uid));
        return true;
    }
    void LoadMemory(hcXML&) override { calls.push_back("memory"); }
    // Records how many layers it can see from the xml's current position, which shows that the
    // provider had entered the scene element. Clearing sceneLoads makes the load fail here, after
    // the snapshot has been made.
    bool LoadScene(hcXML& xml) override
    {
        calls.push_back("scene " + std::to_string(xml.CountChildren("Layer")));
        return sceneLoads;
    }
    // Takes ownership, so resetting attached destroys the snapshot and lowers liveSnapshots.
    void AttachSnapshot(hcObject* snapshot) override
    {
        calls.push_back("attach");
        attached.reset(snapshot);
    }
    void SetActorObject(const std::string& name, int32_t uid) override { calls.push_back("actor " + name + " " + std::to_string(uid)); }
    void StartPageScripts() override { calls.push_back("scripts"); }
    void LoadActions(hcXML&) override { calls.push_back("actions"); }
    // A null xml is recorded as a different call from a log that was saved, so the two cases
    // cannot be mixed up in the expected list.
    void LoadLog(hcXML* xml) override { calls.push_back(xml != nullptr ? "log" : "log cleared"); }

    bool playing = true;
    bool hasPage = true;
    bool sceneShown = true;
    bool sceneLoads = true;
    bool thumbnails = true;
    uint8_t thumbnailShade = 0x80;
    int32_t projectUid = 1234;
    int32_t pageUid = 42;
    std::unique_ptr<hcContainer> camera;
    std::unique_ptr<hcObject> attached;
    std::vector<std::string> calls;
    int liveSnapshots = 0;
};

// Joins text and caption with a bar so that one string comparison covers both, as in "Unable to
// save game|Error".
struct MessageRecorder : tesMessageReporter
{
    void ShowMessage(const std::string& text, const std::string& caption) override { shown.push_back(text + "|" + caption); }
    std::vector<std::string> shown;
};



// Gives each test an empty root folder and the fakes that providers point to. Providers are locals
// of the test bodies, so they are gone before these members are.
class SavedGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folders.
        // Removing the folder first clears what an interrupted run with the same id may have left.
        root = fs::path(::testing::TempDir()) / ("tessivo_saves_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        // The asset manager is global and can hold thumbnail textures named after slots, so it is
        // dropped before the next test uses the same slot numbers.
        hcAssetManager::Destroy();
        fs::remove_all(root);
    }
    // The editor's layout, directly under Save: slot -3 is root/Save/Save-3.sav.
    fs::path SaveFile(int slot) const { return root / "Save" / savegame::FileName(slot); }
    // The runner keeps each novel's saves in a folder named after its uid.
    fs::path RunnerSaveFolder() const { return root / "Save" / std::to_string(story.projectUid); }
    // With the default project, slot 3 is Save/Save3.sav for the editor and Save/1234/Save3.sav
    // for the runner. The runner's path follows story.projectUid at the time of the call.
    fs::path SaveFile(int slot, Mode mode) const
    {
        return (mode == Mode::kEditor ? root / "Save" : RunnerSaveFolder()) / savegame::FileName(slot);
    }

    fs::path root;
    FakeStory story;
    MessageRecorder messages;
    LogCapture log;
};

// Every entry of a zip, checked whole (size and CRC); false when any fails.
bool ReadsWhole(const fs::path& path, std::vector<std::string>* names = nullptr)
{
    std::shared_ptr<ZipReader> reader = ZipReader::Open(path.string());
    if (reader == nullptr) return false;
    for (const std::string& name : reader->GetNames()) {
        std::vector<uint8_t> bytes;
        // Reading an entry in full is what checks its size and CRC; listing the names would not
        // notice damaged data.
        if (!reader->Read(name, ZipReader::kEntryCap, bytes)) return false;
    }
    // Filled in only after every entry has passed, so a failed check leaves the caller's list as
    // it was.
    if (names != nullptr) *names = reader->GetNames();
    return true;
}

} // namespace

TEST(SaveTimestamp, FormatsAndParses)
{
    tesTimestamp stamp;
    stamp.year = 2026, stamp.month = 12, stamp.day = 15, stamp.hour = 21, stamp.minute = 5, stamp.second = 7;
    EXPECT_EQ(stamp.FormatFull(), "12/15/2026 21:05:07");
    tesTimestamp early;
    // Seconds are not set here because Format leaves them out. It pads the minute but not the
    // hour, giving 9:05, where FormatFull gives 09:05:07.
    early.year = 2010, early.month = 5, early.day = 3, early.hour = 9, early.minute = 5;
    EXPECT_EQ(early.Format(), "5/3/2010 9:05");
    early.minute = 12;
    EXPECT_EQ(early.Format(), "5/3/2010 9:12");
    early.minute = 5, early.second = 7;
    EXPECT_EQ(early.FormatFull(), "5/3/2010 09:05:07") << "the saved game's time pads hour, minute and second";
    tesTimestamp parsed;
    EXPECT_TRUE(parsed.ParseFull("12/15/2026 21:05:07"));
    EXPECT_EQ(parsed.FormatFull(), stamp.FormatFull());
    // The whole text has to match: a month of 13, missing seconds and one stray character at the
    // end are each refused.
    for (const char* bad : {"", "yesterday", "13/1/2026 10:00:00", "12/15/2026 21:05", "12/15/2026 21:05:07x"})
        EXPECT_FALSE(parsed.ParseFull(bad)) << bad;

    int32_t slot = 0;
    EXPECT_EQ(savegame::FileName(-3), "Save-3.sav");
    EXPECT_TRUE(savegame::ParseFileName("Save-3.sav", slot));
    EXPECT_EQ(slot, -3);
    // Several of these would read as slot 3 under a looser parser, so two files could claim one
    // slot. Leading zeros, a plus sign, a space, other letter case and anything after .sav are all
    // refused.
    for (const char* bad : {"Save03.sav", "Save3.sav.Ab12Cd", "Save+3.sav", "Save.sav", "save3.sav", "Save3.SAV", "Save 3.sav"})
        EXPECT_FALSE(savegame::ParseFileName(bad, slot)) << bad;
}

TEST_F(SavedGameTest, SaveWritesTheFileWithItsEntriesAndTheSlotRecord)
{
    // No mode is passed, and the file is then expected in the editor's place, directly under Save.
    tesFileGameStateProvider provider(&story, &messages, root.string());
    ASSERT_TRUE(provider.SaveState(3, ""));
    ASSERT_TRUE(fs::exists(SaveFile(3)));

    std::vector<std::string> names;
    ASSERT_TRUE(ReadsWhole(SaveFile(3), &names));
    EXPECT_EQ(names, (std::vector<std::string>{"index.xml", "thumb_texture.png", "thumb.png"}));
    savegame::Content content;
    ASSERT_TRUE(savegame::Read(SaveFile(3).string(), content));
    EXPECT_EQ(content.large.w, 256);
    EXPECT_EQ(content.large.h, 256);
    EXPECT_EQ(content.small.w, 80);
    EXPECT_EQ(content.small.h, 60);

    std::vector<uint8_t> index;
    // The raw text is read as well as the parsed content, because attribute order, the CDATA
    // section and line endings are lost once the xml is parsed.
    ZipReader::Open(SaveFile(3).string())->Read("index.xml", ZipReader::kIndexCap, index);
    const std::string text(index.begin(), index.end());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("<TessivoState slot=\"3\" uid=\"1234\" page-uid=\"42\" timestamp=\"", 0), 0u) << text;
    EXPECT_NE(text.find("<![CDATA[Saved game #3]]>"), std::string::npos);
    EXPECT_NE(text.find("\r\n\t<Scene>"), std::string::npos);
    size_t bareLineFeeds = 0;
    // Counts line feeds with no carriage return before them. The test for index 0 comes first so
    // that text[i - 1] is not read before the start.
    for (size_t i = 0; i < text.size(); ++i) bareLineFeeds += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    EXPECT_EQ(bareLineFeeds, 0u);

    hcXML& state = content.state;
    std::vector<std::string> children;
    ASSERT_TRUE(state.EnterFirstChild());
    do children.push_back(state.GetTag());
    while (state.NextElement());
    // Steps back from the children to the root element, whose timestamp attribute is read below.
    state.Leave();
    EXPECT_EQ(children, (std::vector<std::string>{"Title", "Scene", "ActorObjects", "Actions", "Memory", "Log"}))
        << "no music plays and there is no camera";
    tesTimestamp stamp;
    EXPECT_TRUE(stamp.ParseFull(state.GetString("timestamp")));

    const tesGameStateInfo* record = provider.GetStateInfo(3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->title, "Saved game #3");
    EXPECT_EQ(record->slot, 3);
    EXPECT_EQ(record->projectUid, 1234);
    EXPECT_EQ(record->fileName, SaveFile(3).string());
    EXPECT_TRUE(record->description.empty());
    ASSERT_NE(record->GetState(), nullptr);
    EXPECT_EQ(record->GetState()->GetTag(), "TessivoState");
    EXPECT_TRUE(messages.shown.empty());

    // Titles, negative slots, an unmade thumbnail.
    story.thumbnails = false;
    // With an empty title, slot 0 becomes "Quick save", while slot 3 above became "Saved game #3".
    ASSERT_TRUE(provider.SaveState(0, ""));
    EXPECT_EQ(provider.GetStateInfo(0)->title, "Quick save");
    // The title is written in a CDATA section, which "]]>" would end early, so this text tests
    // that case along with a negative slot.
    ASSERT_TRUE(provider.SaveState(-3, "Before the bridge ]]> & after"));
    EXPECT_EQ(provider.GetStateInfo(-3)->title, "Before the bridge ]]> & after");
    ASSERT_TRUE(ReadsWhole(SaveFile(-3), &names));
    EXPECT_EQ(names, (std::vector<std::string>{"index.xml"}));

    provider.ClearSlots();
    EXPECT_FALSE(provider.HasState(3));
    EXPECT_EQ(provider.GetStateInfo(3), nullptr);
}

TEST_F(SavedGameTest, SaveRefusesWithoutPlayOrPageAndReportsAMissingFolder)
{
    tesFileGameStateProvider provider(&story, &messages, root.string());
    // Not playing and having no page are quiet refusals: the save returns false, shows no message
    // and fills no slot. A message is expected only once writing itself fails.
    story.playing = false;
    EXPECT_FALSE(provider.SaveState(1, ""));
    story.playing = true;
    story.hasPage = false;
    EXPECT_FALSE(provider.SaveState(1, ""));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(provider.HasState(1));

    // The folder cannot be made: a file stands in its place.
    fs::remove_all(root / "Save");
    std::ofstream(root / "Save") << "in the way";
    story.hasPage = true;
    EXPECT_FALSE(provider.SaveState(1, ""));
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Unable to save game|Error"}));
}

TEST_F(SavedGameTest, FailedWriteKeepsTheOldFileAndOnlyTheEditorKeepsTheNewSlot)
{
    // The editor runs first, so the runner's subfolder does not exist yet when the editor's files
    // are counted.
    for (Mode mode : {Mode::kEditor, Mode::kRunner}) {
        tesFileGameStateProvider provider(&story, &messages, root.string(), mode);
        ASSERT_TRUE(provider.SaveState(3, "first"));
        const std::vector<uint8_t> before = ziptest::ReadFile(SaveFile(3, mode));
        // The recorder is shared by both passes, so the first pass's message must go before the
        // exact comparison below.
        messages.shown.clear();
        bool saved = false;
        {
            // The limit is confined to this block, so it covers the second save but not the
            // reading and counting that follow. 200 is too small for the new file to be completed.
            FileSizeLimit limit(200);
            saved = provider.SaveState(3, "second");
        }
        // After the same failed write the two modes differ. The editor reports success and holds
        // "second" in memory, while the runner reports failure and goes back to "first". Either
        // way the file on disk keeps its old bytes and the user sees one error.
        EXPECT_EQ(saved, mode == Mode::kEditor);
        EXPECT_EQ(provider.GetStateInfo(3)->title, mode == Mode::kEditor ? "second" : "first");
        EXPECT_EQ(ziptest::ReadFile(SaveFile(3, mode)), before);
        const fs::path folder = SaveFile(3, mode).parent_path();
        EXPECT_EQ(std::count_if(fs::directory_iterator(folder), fs::directory_iterator(),
                                [](const fs::directory_entry& entry) { return entry.is_regular_file(); }),
                  1)
            << "no temporary left";
        EXPECT_EQ(messages.shown, (std::vector<std::string>{"Unable to save game|Error"}));
    }
}

TEST_F(SavedGameTest, AKilledSaveNeverLeavesADamagedFile)
{
    tesFileGameStateProvider provider(&story, &messages, root.string(), Mode::kRunner);
    // Puts a complete file in place first, so there is something whole to read even when a child
    // is killed before finishing its first save.
    ASSERT_TRUE(provider.SaveState(3, "seed"));
    // The fixed seed gives the same sequence of delays on each run of the test, though where each
    // kill lands still depends on scheduling.
    std::mt19937 random(12345);
    for (int run = 0; run < 50; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child stays in this loop until it is killed, so it does not reach the parent's
            // checks or the fixture's TearDown, which would delete the shared folder.
            for (int i = 0;; ++i) {
                // The shade changes with each save and wraps at 256, so successive saves write
                // different picture data.
                story.thumbnailShade = static_cast<uint8_t>(i);
                provider.SaveState(3, "run " + std::to_string(i));
            }
        }
        // Waits between 0 and 30 milliseconds, so that the kills fall at different stages of a
        // save.
        usleep(std::uniform_int_distribution<useconds_t>(0, 30000)(random));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing is still writing when the file is
        // checked. It also reaps the process.
        waitpid(child, &status, 0);
        ASSERT_TRUE(ReadsWhole(SaveFile(3, Mode::kRunner))) << "after run " << run;
        savegame::Content content;
        ASSERT_TRUE(savegame::Read(SaveFile(3, Mode::kRunner).string(), content));
        EXPECT_EQ(content.large.w, 256);
    }
}

TEST_F(SavedGameTest, LoadRestoresInOrderAndFailsWithoutLeakingTheSnapshot)
{
    // The camera gets values that differ from those set after the save, so each one checked later
    // must have come from the saved state.
    story.camera = std::make_unique<hcContainer>(nullptr, "camera");
    story.camera->SetPosition({10, 20});
    story.camera->SetScale(2.0f);
    story.camera->SetRotation(0.5f);
    story.camera->AddModifier(new hcObjectModAlpha(1, 0, 3), false, false);
    tesFileGameStateProvider provider(&story, &messages, root.string());
    ASSERT_TRUE(provider.SaveState(2, "slot two"));

    // The camera moves on and its alpha is replaced; loading puts it back and replaces that modifier.
    story.camera->SetPosition({0, 0});
    story.camera->SetScale(1.0f);
    auto* later = new hcObjectModAlpha(0, 1, 9);
    // The last argument is true here, unlike in the first call, and the new modifier takes the old
    // one's place instead of joining it.
    story.camera->AddModifier(later, false, true);
    ASSERT_EQ(story.camera->GetModifiers().size(), 1u);
    ASSERT_TRUE(provider.LoadState(2));
    // The order matters: the snapshot is taken while the old scene is still there, and attached
    // once the new one has loaded. Actors are tied to object uids after the scene that holds the
    // objects, and scripts start before the saved actions are read.
    EXPECT_EQ(story.calls, (std::vector<std::string>{"snapshot", "page 42", "memory", "scene 1", "attach", "actor Anna 7",
                                                     "scripts", "actions", "log"}));
    EXPECT_EQ(story.camera->GetPosition(), Vector2(10, 20));
    EXPECT_FLOAT_EQ(story.camera->GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(story.camera->GetRotation(), 0.5f);
    ASSERT_EQ(story.camera->GetModifiers().size(), 1u);
    EXPECT_NE(story.camera->GetModifiers()[0], later);
    EXPECT_EQ(story.camera->GetModifiers()[0]->GetTypeName(), "alpha");
    EXPECT_EQ(story.liveSnapshots, 1);
    // Frees the snapshot of the successful load, so the count of 0 expected at the end speaks for
    // the failed loads alone.
    story.attached.reset();

    // Refusals: not playing, empty slot, another project, a page gone, a scene that does not load.
    story.calls.clear();
    story.playing = false;
    EXPECT_FALSE(provider.LoadState(2));
    story.playing = true;
    EXPECT_FALSE(provider.LoadState(5));
    story.projectUid = 99;
    EXPECT_FALSE(provider.LoadState(2));
    story.projectUid = 1234;
    // These refusals are decided before the story is touched: not even a snapshot was asked for.
    EXPECT_TRUE(story.calls.empty());

    // Saving does not check that the page exists; loading does. Slot 4 is therefore written with
    // page 77 and then refused.
    story.pageUid = 77;
    ASSERT_TRUE(provider.SaveState(4, ""));
    EXPECT_FALSE(provider.LoadState(4)) << "page 77 no longer exists";
    // Slot 2 names a page that exists, so this load gets as far as the scene, with a snapshot
    // already made that nobody has taken over.
    story.sceneLoads = false;
    EXPECT_FALSE(provider.LoadState(2));
    EXPECT_EQ(story.liveSnapshots, 0) << "the fade snapshot of a failed load is freed";
    EXPECT_EQ(story.attached, nullptr);
}

TEST_F(SavedGameTest, RunnerReadsItsProjectsSavesBackAndSkipsTheRest)
{
    {
        tesFileGameStateProvider writer(&story, &messages, root.string(), Mode::kRunner);
        ASSERT_TRUE(writer.SaveState(1, "kept"));
        ASSERT_TRUE(writer.SaveState(2, "bad picture"));
        story.thumbnails = false;
        ASSERT_TRUE(writer.SaveState(3, "no picture"));
    }
    const fs::path save = RunnerSaveFolder();
    // Neither this name nor the next one parses as a save file name, so both are passed over
    // although their content is a good save.
    fs::copy_file(save / "Save1.sav", save / "Save01.sav");
    fs::copy_file(save / "Save1.sav", save / "Save1.sav.Xy12Zq");
    fs::copy_file(save / "Save1.sav", save / "Save9.sav"); // its "slot" says 1

    // Writes a save holding only index.xml, so each file below differs from a loadable one by what
    // its xml says.
    auto writeState = [&](const std::string& file, const std::string& index) {
        ziptest::WriteRawZip(save / file, {{"index.xml", index}});
    };
    // The files from here to slot 23 each break one rule: wrong root tag, another project's uid, a
    // page that does not exist, and no scene element. Slot 24 has everything needed and only its
    // timestamp is unreadable.
    writeState("Save20.sav", "<Other slot='20' uid='1234' page-uid='42'><Scene/></Other>");
    writeState("Save21.sav", "<TessivoState slot='21' uid='5' page-uid='42'><Scene/></TessivoState>");
    writeState("Save22.sav", "<TessivoState slot='22' uid='1234' page-uid='99'><Scene/></TessivoState>");
    writeState("Save23.sav", "<TessivoState slot='23' uid='1234' page-uid='42'/>");
    writeState("Save24.sav", "<TessivoState slot='24' uid='1234' page-uid='43' timestamp='soon'><Title>t</Title><Scene/></TessivoState>");
    // Slot 2's picture is damaged: the save stays, without its picture.
    std::vector<uint8_t> bytes = ziptest::ReadFile(save / "Save2.sav");
    // Flips every bit of one byte inside the picture's data, which breaks that entry's check and
    // leaves index.xml intact.
    bytes[ziptest::DataOffset(bytes, "thumb_texture.png") + 1] ^= 0xFF;
    ziptest::WriteFile(save / "Save2.sav", bytes);

    tesFileGameStateProvider reader(&story, &messages, root.string(), Mode::kRunner);
    reader.LoadSavedFiles();
    for (int slot : {1, 2, 3, 24}) EXPECT_TRUE(reader.HasState(slot)) << slot;
    for (int slot : {9, 20, 21, 22, 23}) EXPECT_FALSE(reader.HasState(slot)) << slot;
    EXPECT_EQ(reader.GetStateInfo(1)->title, "kept");
    EXPECT_EQ(reader.GetStateInfo(24)->title, "t");
    EXPECT_EQ(reader.GetStateInfo(24)->timestamp.year, tesTimestamp::Now().year) << "a bad timestamp takes the file's time";
    // The seven are the two misnamed copies, slot 9 and slots 20 to 23. The damaged picture in
    // slot 2 does not add to the count.
    EXPECT_EQ(log.Count("Skipping"), 7);
    // The writer is gone by now, so this load works purely from what the reader found on disk.
    EXPECT_TRUE(reader.LoadState(1));
}

TEST_F(SavedGameTest, SlotThumbnailKeepsItsTextureAndShowsTheNewerPicture)
{
    // The device has to exist before the first save, because the slot's thumbnail becomes a
    // texture.
    testsupport::EngineDeviceScope scope({32, 32});
    ASSERT_TRUE(scope.Ok());
    tesFileGameStateProvider provider(&story, &messages, root.string());
    story.thumbnailShade = 0x20;
    ASSERT_TRUE(provider.SaveState(5, ""));
    hcTexture* first = hcAssetManager::Get()->FindNamedTexture("GameStateThumbnail#5");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetContentSize(), (hcPoint{256, 256}));
    story.thumbnailShade = 0xC0;
    ASSERT_TRUE(provider.SaveState(5, ""));
    // The second save keeps the same texture object, so a pointer obtained after the first one
    // still refers to the slot's picture.
    EXPECT_EQ(hcAssetManager::Get()->FindNamedTexture("GameStateThumbnail#5"), first);
    // Drops the textures while the device scope is still alive; TearDown runs only after the scope
    // has ended.
    hcAssetManager::Destroy();
}

// Builds on the audio fixture instead of SavedGameTest, so it has its own root folder, story and
// recorder. A real asset manager supplies the music under the name "Theme".
class SavedMusicTest : public AudioTest
{
protected:
    void SetUp() override
    {
        // Has to come first: the temporary folder, the tone file and the audio manager used here
        // and in the test belong to the base fixture.
        AudioTest::SetUp();
        RegisterBuiltInResourceKinds();
        // The Audio kind must be known before the definitions below are added, since they describe
        // a resource of that kind.
        RegisterResourceKind("Audio", &tesAudio::Create, true);
        hcAssetManager::Destroy();
        root = fs::path(dir.File("root"));
        fs::create_directories(root);
        // The definition's source is a bare file name, so the tone is copied into the folder that
        // becomes the asset root.
        fs::copy_file(Tone("Theme.wav", 2.0), root / "Theme.wav");
        hcAssetManager::Get()->SetRootFolder(root.string());
        hcXML library("Resources");
        library.AddChild("Audio");
        library.SetString("name", "Theme");
        library.SetString("source", "Theme.wav");
        hcAssetManager::Get()->AddDefinitions(&library, "", false, 0, 0);
    }
    void TearDown() override
    {
        // Undoes the setup in reverse, releasing the audio resources before the base fixture shuts
        // down what they play on.
        hcAssetManager::Destroy();
        AudioTest::TearDown();
    }

    fs::path root;
    FakeStory story;
    MessageRecorder messages;
};

TEST_F(SavedMusicTest, MusicIsSavedWhilePlayingAndRestoredWithItsVolumeAndLoop)
{
    auto* theme = dynamic_cast<tesPlayableAudio*>(hcAssetManager::Get()->GetResource("Audio", "Theme"));
    ASSERT_NE(theme, nullptr);
    manager->Play(theme, tesAudioManager::kMusic, 0.5f, 0.0f, tesAudioManager::kLoop);
    Run(0.1);
    tesFileGameStateProvider provider(&story, &messages, root.string());
    ASSERT_TRUE(provider.SaveState(1, ""));
    // Works on a copy, because entering a child moves the xml's position and slot 1's own state is
    // loaded further down.
    hcXML state(*provider.GetStateInfo(1)->GetState());
    ASSERT_TRUE(state.EnterChild("BGM"));
    EXPECT_EQ(state.GetString("name"), "Theme");
    EXPECT_EQ(state.GetString("volume"), "0.5");
    EXPECT_EQ(state.GetString("loop"), "true");

    // Silence, then a save without music: loading that one leaves the music stopped.
    manager->StopGroup(tesAudioManager::kMusic);
    Run(0.1);
    ASSERT_TRUE(provider.SaveState(2, ""));
    hcXML silent(*provider.GetStateInfo(2)->GetState());
    EXPECT_FALSE(silent.EnterChild("BGM"));

    ASSERT_TRUE(provider.LoadState(1));
    Run(0.3);
    const tesMusicState& music = manager->GetMusicState();
    EXPECT_TRUE(music.playing);
    EXPECT_EQ(music.assetName, "Theme");
    EXPECT_FLOAT_EQ(music.volume, 0.5f);
    EXPECT_TRUE(music.loop);
    // Checks the sound actually produced, since the state above could say playing while the output
    // is silent.
    EXPECT_GT(RecentPeak(0.1), 0.05f);

    // Slot 1's music is playing at this point, so a state without a BGM element has to stop it and
    // not merely leave it alone.
    ASSERT_TRUE(provider.LoadState(2));
    Run(0.3);
    EXPECT_FALSE(manager->GetMusicState().playing);
}
