#pragma once
// Shared set-up of the asset tests: the built-in kinds registered, a fresh asset manager per test and the
// log's entries captured.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace assettest {

// Markup read from a test's text; a text that does not parse fails the test.
inline hcXML Parse(const std::string& text)
{
    hcXML xml;
    EXPECT_TRUE(xml.Parse(text));
    return xml;
}

// The log capture every test program shares.
using ::LogCapture;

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
