/*
 * Feeds small markup strings to the audio, script and script module assets and compares what they
 * read, hold and write back with the expected values. A test usually parses a string into an
 * hcXML, loads an asset from it, checks the getters, then saves into a fresh element and inspects
 * that. The script and story audio tests need real files, so their fixture builds a root folder on
 * disk and points the manager at it. Story audio also gets a fake archive whose assets count
 * themselves through a shared integer, which makes their release visible to the test.
 */
#include "AssetTestSupport.h"

#include "engine/assets/hcAudio.h"
#include "engine/assets/hcScript.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/assets/tesAudio.h"
#include "engine/core/DebugAlloc.h"
#include "engine/core/hcXML.h"

#include <filesystem>
#include <fstream>
#include <memory>

using assettest::AssetTest;
using assettest::Parse;

namespace {

// The base SetUp runs before anything touches manager, which this fixture inherits rather than
// creates.
struct ScriptFiles : AssetTest
{
    void SetUp() override
    {
        AssetTest::SetUp();
        root = std::filesystem::path(::testing::TempDir()) / "tessivo_script_root";
        // The folder name is fixed, so files left by an earlier test would otherwise still be
        // there.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Assets" / "Scripts");
        // Binary mode keeps the stream from translating line ends. The text starts with a byte
        // order mark and uses CRLF, so a loader that strips or converts either would fail the
        // exact comparison.
        std::ofstream(root / "Assets" / "Scripts" / "main.as", std::ios::binary) << "\xEF\xBB\xBFvoid f()\r\n{}\r\n";
        // Opening and dropping the stream is enough to leave a file of zero bytes.
        std::ofstream(root / "Assets" / "Scripts" / "empty.as", std::ios::binary);
        manager->SetRootFolder(root.string());
    }
    std::filesystem::path root;
};
} // namespace

TEST_F(AssetTest, AudioKeepsItsSourceUnchecked)
{
    struct Case
    {
        const char* markup;
        const char* source;
    };
    // src is the fallback: it supplies the path when source is absent, and loses to source when
    // both are given. With neither, the source is empty.
    const Case cases[] = {{"<Audio name='a' src='Assets\\Audio\\x.ogg'/>", "Assets\\Audio\\x.ogg"},
                          {"<Audio name='a' src='old.ogg' source='new.ogg'/>", "new.ogg"},
                          {"<Audio name='a'/>", ""}};
    for (const Case& c : cases) {
        hcXML xml = Parse(c.markup);
        hcAudio audio;
        // Load succeeds even without a path, so its result does not tell whether the audio has
        // one.
        EXPECT_TRUE(audio.Load(&xml));
        EXPECT_EQ(audio.GetSource(), c.source);
        hcXML out("Audio");
        audio.Save(&out);
        EXPECT_EQ(out.GetString("source"), c.source);
        // A path read from src is written back under source, so the first case changes attribute
        // name on saving.
        EXPECT_FALSE(out.HasAttribute("src"));
        EXPECT_EQ(out.GetString("name"), "a");
    }
    hcAudio audio;
    EXPECT_FALSE(audio.Load(nullptr));
}

TEST_F(ScriptFiles, ScriptTextFromFileOrInline)
{
    struct Case
    {
        const char* markup;
        bool loaded;
        const char* text;
    };
    // Inline text counts when no source is given. Once a source is named, it decides the result:
    // empty.as loads as an empty text although inline text is present, and none.as fails without
    // falling back to it.
    const Case cases[] = {
        {"<Script name='a'>void main() {}</Script>", true, "void main() {}"},
        {"<Script name='a'/>", false, ""},
        // the file wins over inline text, byte for byte
        {"<Script name='a' source='Assets\\Scripts\\main.as'>inline</Script>", true, "\xEF\xBB\xBFvoid f()\r\n{}\r\n"},
        {"<Script name='a' source='assets\\scripts\\MAIN.as'/>", true, "\xEF\xBB\xBFvoid f()\r\n{}\r\n"},
        {"<Script name='a' source='Assets\\Scripts\\empty.as'>inline</Script>", true, ""},
        {"<Script name='a' source='Assets\\Scripts\\none.as'>inline</Script>", false, ""},
        {"<Script name='a' source='..\\..\\etc\\passwd'/>", false, ""},
    };
    for (const Case& c : cases) {
        hcXML xml = Parse(c.markup);
        hcScript script;
        EXPECT_EQ(script.Load(&xml), c.loaded) << c.markup;
        // A failed load must also leave the text empty, which the failing rows check through their
        // empty third column.
        EXPECT_EQ(script.IsLoaded(), c.loaded);
        EXPECT_EQ(script.GetText(), c.text) << c.markup;
    }
    // The name differs from main.as in letter case alone; the file is still found, but the
    // mismatch is logged.
    EXPECT_TRUE(log.Has("Asset path assets\\scripts\\MAIN.as matched"));
    EXPECT_TRUE(log.Has("Script named 'a': Unable to load source 'Assets\\Scripts\\none.as'"));
    EXPECT_TRUE(log.Has("Refused asset path outside the root folder: ..\\..\\etc\\passwd"));
}

TEST_F(ScriptFiles, ScriptSavesNameAndSourceOnly)
{
    hcXML xml = Parse("<Script name='Inline'>text</Script>");
    hcScript script;
    script.Load(&xml);
    hcXML out("Script");
    script.Save(&out);
    EXPECT_EQ(out.GetString("name"), "Inline");
    // The source attribute is written even when empty, while the inline text is left out of the
    // saved element.
    EXPECT_TRUE(out.HasAttribute("source"));
    EXPECT_EQ(out.GetString("source"), "");
    EXPECT_EQ(out.GetText(), "");

    // The caller owns the returned module. It receives the text that Save left out.
    std::unique_ptr<hcScriptModule> module(script.CreateScriptModule());
    EXPECT_EQ(module->GetName(), "Inline");
    EXPECT_EQ(module->GetBody(), "text");
}

// A module reads its code from a Body child, not from the element's own text as hcScript does.
TEST_F(AssetTest, ScriptModuleBody)
{
    hcXML xml = Parse("<Script name='m'><Body>int x = 1 &lt; 2;</Body></Script>");
    hcScriptModule module;
    ASSERT_TRUE(module.Load(&xml));
    EXPECT_EQ(module.GetBody(), "int x = 1 < 2;");
    // Load steps into Body and must step out again, or the caller would go on reading from the
    // wrong element.
    EXPECT_EQ(xml.GetTag(), "Script");

    hcXML noBody = Parse("<Script name='n'/>");
    hcScriptModule empty;
    // A value set beforehand shows that a missing Body clears the old text instead of leaving it.
    empty.SetBody("stale");
    ASSERT_TRUE(empty.Load(&noBody));
    EXPECT_EQ(empty.GetBody(), "");
    hcXML out("Script");
    ASSERT_TRUE(empty.Save(&out));
    EXPECT_EQ(out.GetTag(), "Script");
    // An empty body still produces a Body child, and the cursor is back on Script afterwards.
    EXPECT_EQ(out.CountChildren("Body"), 1);

    hcXML written("Script");
    ASSERT_TRUE(module.Save(&written));
    // The "<" that parsing decoded has to be escaped again, or the written markup would not parse.
    EXPECT_NE(written.ToString().find("<Body>int x = 1 &lt; 2;</Body>"), std::string::npos) << written.ToString();
    EXPECT_FALSE(module.Load(nullptr));
    EXPECT_FALSE(module.Save(nullptr));
}

namespace {
// The constructor raises *live and the destructor lowers it, so it equals the number of undeleted
// assets. Open hands out a pointer into the asset's own string, valid no longer than the asset
// itself. With ok false it still sets data and size, so a reader has to go by the result.
struct SoundAsset : hcExternalAsset
{
    SoundAsset(const std::string& bytes, bool ok, int* live) : bytes(bytes), ok(ok), live(live) { ++*live; }
    ~SoundAsset() override { --*live; }
    bool Open(uint8_t*& data, uint32_t& size) override
    {
        data = reinterpret_cast<uint8_t*>(bytes.data());
        size = uint32_t(bytes.size());
        return ok;
    }
    // Closing changes no count; a drop in *live therefore proves deletion.
    void Close() override {}
    std::string bytes;
    bool ok;
    int* live;
};

// HasAsset says yes to every name but "Loose", even to names OpenAsset cannot serve. "Gone" is
// thus announced as packed and then fails to open.
struct SoundArchive : hcExternalAssetProvider
{
    explicit SoundArchive(int* live) : live(live) {}
    hcExternalAsset* OpenAsset(const std::string& name) override
    {
        if (name == "Packed") return new SoundAsset("RIFF....WAVE", true, live);
        if (name == "Silent") return new SoundAsset("", true, live);
        if (name == "Unreadable") return new SoundAsset("x", false, live);
        return nullptr;
    }
    hcExternalAsset* OpenThumbnail(const std::string&) override { return nullptr; }
    tesArchive* FindArchive(const std::string&) override { return nullptr; }
    bool HasAsset(const std::string& name) override { return name != "Loose"; }
    int* live;
};

// The parsed markup dies on return, so the audio can rely only on what Load took from it.
std::unique_ptr<tesAudio> LoadStoryAudio(const std::string& markup)
{
    hcXML xml;
    EXPECT_TRUE(xml.Parse(markup));
    std::unique_ptr<tesAudio> audio(static_cast<tesAudio*>(tesAudio::Create()));
    EXPECT_TRUE(audio->Load(&xml));
    return audio;
}
} // namespace

TEST_F(ScriptFiles, StoryAudioReadsTheArchiveOrNamesItsFile)
{
    int live = 0;
    manager->SetExternalAssetProvider(new SoundArchive(&live));
    std::unique_ptr<tesAudio> packed = LoadStoryAudio("<Audio name='Packed' source='Assets\\Audio\\a.wav'/>");
    EXPECT_EQ(packed->GetTypeName(), "Audio");
    EXPECT_EQ(packed->GetAudioName(), "Packed");
    EXPECT_TRUE(packed->IsPacked());
    void* block = nullptr;
    uint32_t length = 0;
    // Taken just before the read, so the one extra block counted below is the copy handed to the
    // caller, who must free it with DebugFree.
    const size_t blocks = DebugAllocLiveCount();
    ASSERT_TRUE(packed->ReadPackedData(&block, &length));
    ASSERT_EQ(length, 12u);
    // The length is passed explicitly, so the check does not rely on a terminating zero: 4 + 4 + 4
    // characters give 12.
    EXPECT_EQ(std::string(static_cast<char*>(block), length), "RIFF....WAVE");
    EXPECT_EQ(DebugAllocLiveCount(), blocks + 1);
    DebugFree(block);
    EXPECT_EQ(live, 1); // open until closed
    packed->CloseArchiveAsset();
    EXPECT_EQ(live, 0);

    std::unique_ptr<tesAudio> silent = LoadStoryAudio("<Audio name='Silent'/>");
    // An empty asset is a success with no block. The variable still holds the freed pointer from
    // above, so the null check also proves that it was overwritten.
    ASSERT_TRUE(silent->ReadPackedData(&block, &length));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0u);
    std::unique_ptr<tesAudio> unreadable = LoadStoryAudio("<Audio name='Unreadable'/>");
    // Here the asset exists but its Open fails; for "Gone" below there is no asset at all. Both
    // must report false.
    EXPECT_FALSE(unreadable->ReadPackedData(&block, &length));
    std::unique_ptr<tesAudio> missing = LoadStoryAudio("<Audio name='Gone'/>");
    EXPECT_FALSE(missing->ReadPackedData(&block, &length));
    // Destroying an audio releases its open asset. The unreadable one is still alive here, so a
    // count of 0 also means that its failed read kept no asset.
    silent.reset();
    EXPECT_EQ(live, 0);

    std::unique_ptr<tesAudio> loose = LoadStoryAudio("<Audio name='Loose' source='assets\\scripts\\MAIN.as'/>");
    EXPECT_FALSE(loose->IsPacked());
    // The path comes back in the spelling found on disk, not the one in the markup.
    EXPECT_EQ(loose->GetSourcePath(), (root / "Assets" / "Scripts" / "main.as").string());
    std::unique_ptr<tesAudio> absent = LoadStoryAudio("<Audio name='Loose' source='Assets\\Audio\\none.ogg'/>");
    // A file that does not exist still gets a full path below the root; a path that leaves the
    // root gives an empty string.
    EXPECT_EQ(absent->GetSourcePath(), (root / "Assets" / "Audio" / "none.ogg").string());
    std::unique_ptr<tesAudio> outside = LoadStoryAudio("<Audio name='Loose' source='..\\x.ogg'/>");
    EXPECT_EQ(outside->GetSourcePath(), "");
}
