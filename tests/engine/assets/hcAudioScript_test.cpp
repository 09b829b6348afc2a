#include "AssetTestSupport.h"

#include "engine/assets/hcAudio.h"
#include "engine/assets/hcScript.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcXML.h"

#include <filesystem>
#include <fstream>
#include <memory>

using assettest::AssetTest;

namespace {
hcXML Parse(const std::string& text)
{
    hcXML xml;
    EXPECT_TRUE(xml.Parse(text));
    return xml;
}

struct ScriptFiles : AssetTest
{
    void SetUp() override
    {
        AssetTest::SetUp();
        root = std::filesystem::path(::testing::TempDir()) / "tessivo_script_root";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Assets" / "Scripts");
        std::ofstream(root / "Assets" / "Scripts" / "main.as", std::ios::binary) << "\xEF\xBB\xBFvoid f()\r\n{}\r\n";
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
    const Case cases[] = {{"<Audio name='a' src='Assets\\Audio\\x.ogg'/>", "Assets\\Audio\\x.ogg"},
                          {"<Audio name='a' src='old.ogg' source='new.ogg'/>", "new.ogg"},
                          {"<Audio name='a'/>", ""}};
    for (const Case& c : cases) {
        hcXML xml = Parse(c.markup);
        hcAudio audio;
        EXPECT_TRUE(audio.Load(&xml));
        EXPECT_EQ(audio.GetSource(), c.source);
        hcXML out("Audio");
        audio.Save(&out);
        EXPECT_EQ(out.GetString("source"), c.source);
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
        EXPECT_EQ(script.IsLoaded(), c.loaded);
        EXPECT_EQ(script.GetText(), c.text) << c.markup;
    }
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
    EXPECT_TRUE(out.HasAttribute("source"));
    EXPECT_EQ(out.GetString("source"), "");
    EXPECT_EQ(out.GetText(), "");

    std::unique_ptr<hcScriptModule> module(script.CreateScriptModule());
    EXPECT_EQ(module->GetName(), "Inline");
    EXPECT_EQ(module->GetBody(), "text");
}

TEST_F(AssetTest, ScriptModuleBody)
{
    hcXML xml = Parse("<Script name='m'><Body>int x = 1 &lt; 2;</Body></Script>");
    hcScriptModule module;
    ASSERT_TRUE(module.Load(&xml));
    EXPECT_EQ(module.GetBody(), "int x = 1 < 2;");
    EXPECT_EQ(xml.GetTag(), "Script");

    hcXML noBody = Parse("<Script name='n'/>");
    hcScriptModule empty;
    empty.SetBody("stale");
    ASSERT_TRUE(empty.Load(&noBody));
    EXPECT_EQ(empty.GetBody(), "");
    hcXML out("Script");
    ASSERT_TRUE(empty.Save(&out));
    EXPECT_EQ(out.GetTag(), "Script");
    EXPECT_EQ(out.CountChildren("Body"), 1);

    hcXML written("Script");
    ASSERT_TRUE(module.Save(&written));
    EXPECT_NE(written.ToString().find("<Body>int x = 1 &lt; 2;</Body>"), std::string::npos) << written.ToString();
    EXPECT_FALSE(module.Load(nullptr));
    EXPECT_FALSE(module.Save(nullptr));
}
