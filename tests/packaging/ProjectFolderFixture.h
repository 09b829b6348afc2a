#pragma once
// A root folder of its own for each test, with a project read from text into an application: what the
// package and template writers pack. The asset catalogues start empty and no archive provider is left behind.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/core/hcXML.h"
#include "packaging/ProjectLoading.h"
#include "packaging/ZipReader.h"
#include "story/app/tesApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

struct ProjectFolderTest : ::testing::Test
{
    // The root is "<temp>/tessivo-<kind>-<pid>-<test name>/", made empty with an "Assets" folder.
    void MakeRoot(const std::string& kind)
    {
        root = std::filesystem::temp_directory_path() /
               ("tessivo-" + kind + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Assets");
        hcAssetManager::Get()->ClearDefinitions(0, true);
        hcAssetManager::Get()->ClearDefinitions(1, true);
    }
    void TearDown() override
    {
        hcAssetManager::Get()->SetExternalAssetProvider(nullptr);
        std::filesystem::remove_all(root);
    }

    void Write(const std::string& relative, const std::string& content) const
    {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << content;
    }
    void Open(const std::string& project)
    {
        hcXML document;
        ASSERT_TRUE(document.Parse(project));
        ASSERT_TRUE(tesProjectLoading::ReadProject(app, &document));
    }
    static std::string Entry(const ZipReader& zip, const std::string& name)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(zip.Read(name, ZipReader::kEntryCap, bytes)) << name;
        return std::string(bytes.begin(), bytes.end());
    }

    tesApplication app;
    std::filesystem::path root;
};
