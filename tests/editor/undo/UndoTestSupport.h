#pragma once
// What the undo tests share: a fresh story (with project header, notifiers and object tags) per test, a story
// read from project text, and a recorder of scene and story notifications.
#include "editor/app/UndoStack.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesDependencyNotifier.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesStoryNotifier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace undotest {

struct Notices : hcObserver<tesSceneNotifier>, hcObserver<tesStoryNotifier>
{
    Notices()
    {
        tesSceneNotifier::Get()->AddObserver(static_cast<hcObserver<tesSceneNotifier>*>(this));
        tesStoryNotifier::Get()->AddObserver(static_cast<hcObserver<tesStoryNotifier>*>(this));
    }
    void OnSceneNotification(int code, void*) override { scene.push_back(code); }
    void OnLayerRemoved(tesSceneLayer*) override { scene.push_back(-1); }
    void OnLayerAdded(tesSceneLayer*) override { scene.push_back(-2); }
    void OnStoryNotification(int code) override { story.push_back(code); }
    void Reset() { scene.clear(), story.clear(); }
    std::vector<int> scene; // codes; -1 layer removed, -2 layer added
    std::vector<int> story;
};

struct StoryTest : ::testing::Test
{
    std::unique_ptr<tesStoryManager> storyOwner;
    tesStoryManager* story = nullptr;

    StoryTest()
    {
        // The log goes to the test program's temporary folder.
        hcDebug::Reopen((std::filesystem::temp_directory_path() / "undo-test-log.txt").string());
        tesProjectManager::Destroy();
        hcObjectTagRegistry::RegisterBuiltInTags();
        ObjectTypeRegistration();
        storyOwner = std::make_unique<tesStoryManager>();
        story = storyOwner.get();
    }
    ~StoryTest() override
    {
        // Commands may own objects of this story: the history goes first.
        UndoStack::DestroyInstance();
        storyOwner.reset();
        tesProjectManager::Destroy();
        tesObjectFactory::Destroy();
        tesActionNotifier::Destroy();
        tesSceneNotifier::Destroy();
        tesStoryNotifier::Destroy();
        tesDependencyNotifier::Destroy();
        hcDebug::Destroy();
    }

    // Reads a project (header attributes are added around the story text).
    void Read(const std::string& storyText)
    {
        const std::string text = "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"N\"><Story>" + storyText +
                                 "</Story></Project>";
        hcXML xml;
        ASSERT_TRUE(xml.Parse(text));
        ASSERT_TRUE(tesProjectFile::Read(&xml, story));
    }
    static uint32_t Uses(const std::string& texture)
    {
        return tesProjectManager::Get()->GetAssetUseCount(texture, "Texture");
    }
    std::vector<std::string> ChapterNames() const;
    std::vector<std::string> PageNames() const;
};

} // namespace undotest
