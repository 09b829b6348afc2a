// The story's audio resource played through the audio manager: bytes from the package archive when it holds
// the name, else the file resolved under the root folder.
#include "AudioTestFixture.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/assets/tesAudio.h"

#include <filesystem>

namespace {

// Counts its living instances through a shared counter. Close changes nothing there, so only
// deleting the asset brings the count down.
struct PackedAsset : hcExternalAsset
{
    PackedAsset(const std::vector<uint8_t>& bytes, bool ok, int* live) : bytes(bytes), ok(ok), live(live) { ++*live; }
    ~PackedAsset() override { --*live; }
    // The data points into the asset's own bytes and dies with it, so a reader must copy them
    // before deleting the asset. The outputs are filled even when the result is false.
    bool Open(uint8_t*& data, uint32_t& size) override
    {
        data = bytes.data();
        size = uint32_t(bytes.size());
        return ok;
    }
    void Close() override {}
    std::vector<uint8_t> bytes;
    bool ok;
    int* live;
};

struct Package : hcExternalAssetProvider
{
    // Every call makes a new asset that the caller has to delete. An unknown name gives null,
    // while "broken" is found but fails on Open, which are two different failures for the reader.
    hcExternalAsset* OpenAsset(const std::string& name) override
    {
        auto it = entries.find(name);
        return it == entries.end() ? nullptr : new PackedAsset(it->second, name != "broken", &live);
    }
    hcExternalAsset* OpenThumbnail(const std::string&) override { return nullptr; }
    tesArchive* FindArchive(const std::string&) override { return nullptr; }
    bool HasAsset(const std::string& name) override { return entries.count(name) != 0; }
    std::map<std::string, std::vector<uint8_t>> entries;
    int live = 0;
};

class tesAudioTest : public AudioTest
{
protected:
    void TearDown() override
    {
        // The asset manager, which holds the package provider, goes before the audio system is
        // taken down.
        hcAssetManager::Destroy();
        AudioTest::TearDown();
    }

    // The resources are held by pointer, so the returned addresses stay valid when the list grows.
    // They live until the test object is destroyed, after TearDown.
    tesAudio* Audio(const std::string& name, const std::string& source)
    {
        m_audios.push_back(std::make_unique<tesAudio>());
        m_audios.back()->SetName(name);
        m_audios.back()->SetSource(source);
        return m_audios.back().get();
    }

    std::vector<std::unique_ptr<tesAudio>> m_audios;
};

} // namespace

TEST_F(tesAudioTest, PackedBytesPlayAndTheArchiveEntryIsClosed)
{
    auto* package = new Package;
    package->entries["theme"] = testsounds::ReadFile(Tone("theme.wav", 0.5));
    package->entries["broken"] = {1, 2, 3};
    hcAssetManager::Get()->SetExternalAssetProvider(package);

    tesAudio* theme = Audio("theme", "Assets\\Audio\\theme.wav");
    EXPECT_TRUE(theme->IsPacked());
    manager->Play(theme, tesAudioManager::kMusic, 1.0f, 0.0f, 0);
    // The asset is gone before any sound has been played, so the stream cannot be using the
    // package's own bytes.
    EXPECT_EQ(package->live, 0) << "the archive entry is closed once the stream holds the bytes";
    ASSERT_NE(Stream(0), nullptr);
    EXPECT_TRUE(Stream(0)->IsPlaying());
    EXPECT_EQ(manager->GetMusicState().assetName, "theme");

    tesAudio* broken = Audio("broken", "");
    void* block = reinterpret_cast<void*>(1);
    uint32_t length = 7;
    // The entry exists but its Open fails. The asset must be deleted on this path too, which the
    // zero count below confirms.
    EXPECT_FALSE(broken->ReadPackedData(&block, &length));
    EXPECT_EQ(package->live, 0);
    // A name that the package does not hold is not packed, whatever its source path says.
    EXPECT_FALSE(Audio("loose", "x.wav")->IsPacked());
}

TEST_F(tesAudioTest, FilesAreFoundUnderTheRootWithStoredSeparators)
{
    const std::filesystem::path root = dir.File("root");
    std::filesystem::create_directories(root / "Assets" / "Audio");
    testsounds::WriteToneWav(dir, "root/Assets/Audio/Click.wav", 0.2);
    hcAssetManager::Get()->SetRootFolder(root.string());

    // The stored path has backslashes and a different case from Click.wav on disk, so finding it
    // needs both the separators converted and the case ignored.
    tesAudio* click = Audio("click", "Assets\\Audio\\click.WAV");
    EXPECT_FALSE(click->IsPacked());
    manager->Play(click, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    ASSERT_NE(Stream(0), nullptr);
    EXPECT_TRUE(Stream(0)->IsPlaying());

    // A path that climbs out of the root folder resolves to an empty string.
    EXPECT_EQ(Audio("escape", "..\\..\\outside.wav")->GetSourcePath(), "");
    manager->Play(Audio("missing", "Assets\\Audio\\none.ogg"), tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    const std::string message = hcDebug::Get()->GetLastMessage();
    EXPECT_EQ(message.rfind("Failed to load audio stream '", 0), 0u) << message;
    // The message carries the resolved path with forward slashes. Its front part depends on the
    // temporary folder, so only the tail is compared.
    EXPECT_NE(message.find("Assets/Audio/none.ogg' ("), std::string::npos) << message;
}
