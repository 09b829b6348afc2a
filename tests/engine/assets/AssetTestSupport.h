#pragma once
// Shared set-up of the asset tests: the built-in kinds registered, a fresh asset manager per test and the
// log's entries captured.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/core/hcDebug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace assettest {

struct LogCapture : hcObserver<hcDebug>
{
    LogCapture() { hcDebug::Get()->AddObserver(this); }
    ~LogCapture() override
    {
        if (hcDebug::Exists()) hcDebug::Get()->RemoveObserver(this);
    }
    void OnLogMessage(const std::string& message, int level) override { entries.emplace_back(message, level); }

    int Count(const std::string& text) const
    {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                               [&](const auto& e) { return e.first.find(text) != std::string::npos; }));
    }
    bool Has(const std::string& text) const { return Count(text) > 0; }

    std::vector<std::pair<std::string, int>> entries;
};

// Registers the kinds as the application frame does (a second registration is refused harmlessly).
inline void RegisterKinds()
{
    RegisterBuiltInResourceKinds();
    RegisterResourceKind("SystemFont", nullptr, false);
}

struct AssetTest : ::testing::Test
{
    void SetUp() override
    {
        RegisterKinds();
        hcAssetManager::Destroy();
        manager = hcAssetManager::Get();
    }
    void TearDown() override { hcAssetManager::Destroy(); }

    hcAssetManager* manager = nullptr;
    LogCapture log;
};

} // namespace assettest
