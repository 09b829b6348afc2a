/*
 * Gives each test a story scope and an 800 by 600 root container, and turns XML strings into
 * scenes, layers and single wrappers and back again. The fixture's constructor registers the
 * built-in tags and object types before a test body can parse or build anything. A SceneCodes
 * listens to the shared notifier for as long as it lives, so it holds only what was sent after its
 * declaration, in order of arrival.
 */
#pragma once
// What the scene and layer tests share: a story scope with the object tags registered, a sized root to build
// into, markup helpers and a recorder of scene notifications.
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/scene/tesTraitStoryAgent.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesSceneNotifier.h"
#include "StoryTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

struct SceneCodes : hcObserver<tesSceneNotifier>
{
    SceneCodes() { tesSceneNotifier::Get()->AddObserver(this); }
    ~SceneCodes() override
    {
        // The notifier can be gone before the recorder is, so its existence is checked first.
        if (tesSceneNotifier::Exists()) tesSceneNotifier::Get()->RemoveObserver(this);
    }
    void OnSceneNotification(int code, void* data) override { codes.emplace_back(code, data); }
    std::vector<int> Codes() const
    {
        std::vector<int> only;
        for (const auto& entry : codes) only.push_back(entry.first);
        return only;
    }
    std::vector<std::pair<int, void*>> codes;
};

struct SceneTest : ::testing::Test
{
    StoryScope scope;
    // Declared after the scope, so it is destroyed first, while the story still exists.
    hcContainer root{nullptr, "root"};

    SceneTest()
    {
        hcObjectTagRegistry::RegisterBuiltInTags();
        ObjectTypeRegistration();
        root.SetSizeXY(800, 600);
    }

    static bool Load(tesScene& scene, const std::string& text)
    {
        hcXML xml;
        return xml.Parse(text) && scene.Load(&xml);
    }
    static std::string Saved(const tesScene& scene)
    {
        hcXML xml("Scene");
        scene.Save(&xml);
        return xml.ToString();
    }
    static std::string SavedLayer(const tesSceneLayer& layer, bool withUIDs)
    {
        hcXML xml("Layer");
        layer.Save(&xml, withUIDs);
        return xml.ToString();
    }
    // ASSERT_TRUE returns from this function only: after a failed parse the layer stays unloaded
    // and the calling test runs on.
    static void LoadLayer(tesSceneLayer& layer, const std::string& text)
    {
        hcXML xml;
        ASSERT_TRUE(xml.Parse(text));
        layer.Load(&xml, true);
    }
    // A wrapper read from markup, without an engine object.
    static tesObject* Wrapper(const std::string& text)
    {
        hcXML xml;
        auto* object = new tesObject();
        // The object is returned even when loading fails, and the caller owns it until a scene
        // accepts it.
        EXPECT_TRUE(xml.Parse(text) && object->Load(&xml));
        return object;
    }
    static std::vector<std::string> LayerNames(const tesScene& scene)
    {
        std::vector<std::string> names;
        for (const tesSceneLayer* layer : scene.GetLayers()) names.push_back(layer->GetName());
        return names;
    }
    static std::vector<hcObject*> EngineObjects(const tesSceneLayer& layer)
    {
        std::vector<hcObject*> objects;
        for (const tesObject* object : layer.GetObjects()) objects.push_back(object->GetEngineObject());
        return objects;
    }
};
