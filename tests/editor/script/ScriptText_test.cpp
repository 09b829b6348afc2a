// The script editor's window-free work: the word under the caret, the help table, names of new and imported
// scripts, cleaning of outside text and the saved-scripts library file.
#include "editor/inspector/script/ScriptText.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcXML.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "packaging/SavedScripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Checks the text helpers against tables of expected results, and the library file by saving to
// disk and reading it back. The naming test needs an engine holding a few named, empty modules.
// The LibraryTest cases work in a folder made before each test and removed after it, and look at
// the saved file either through hcXML or as raw bytes, depending on whether content or exact form
// matters.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before anything reads it. Binary mode keeps line ends as given on every platform.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void AddModule(hcScriptEngine& engine, const std::string& name)
{
    auto* module = new hcScriptModule();
    module->SetName(name);
    engine.AddModule(module, false);
}

struct LibraryTest : testing::Test
{
    // The running test's name is part of the folder, so two tests of this fixture do not share a
    // library file. The path below is built from it and must stay declared after it, as members
    // are initialised in that order.
    std::string folder = (std::filesystem::temp_directory_path() /
                          ("saved-scripts-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())))
                             .string();
    std::string path = folder + "/Saved scripts.tml";
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

} // namespace

TEST(ScriptText, WordAtCaret)
{
    struct Case
    {
        std::string line;
        size_t column;
        std::string word;
    };
    // Columns count bytes from 0. In the first line the dot is byte 3 and "position" starts at 4,
    // so columns 4 and 6 both give the whole word. A caret on a stop character gives the word
    // before it: in "foo(bar)" byte 7 is the closing bracket and the answer is "bar". In "Print ("
    // the blank between word and bracket is skipped too.
    const Case cases[] = {
        {"obj.position = v;\r\n", 6, "position"},
        {"obj.position = v;\r\n", 4, "position"},
        {"obj.position = v;\r\n", 0, "obj"},
        {"foo(bar)\r\n", 7, "bar"},
        {"Print (\r\n", 6, "Print"},
        {"\tx = randf();\r\n", 7, "randf"},
        {"a = b;\r\n", 1, ""},              // on white space
        {"(x)\r\n", 0, ""},                 // a stop character at the line's start
        {"", 0, ""},                        // an empty line
        {"x = randf", 9, ""},               // the end of the document: nothing past the text is read
        {"x = randf", 200, ""},
        {"s = \"a b\".length;\r\n", 10, "length"},
        {"Gr\xC3\xBC\xC3\x9F" "e = 1;", 2, "Gr\xC3\xBC\xC3\x9F" "e"}, // byte columns inside a multibyte word
        {"  OnMouseEnter(Object@ sender)", 5, "OnMouseEnter"},
    };
    for (const Case& c : cases) EXPECT_EQ(scripttext::WordAtCaret(c.line, c.column), c.word) << c.line << " @" << c.column;
    // With 2 and 1 the second bound lies before the first and there is no word. In the next check
    // the two blanks at bytes 3 and 4 are passed over before "abc" is taken.
    EXPECT_EQ(scripttext::ScanWordBackwards("abc", 2, 1), "");
    EXPECT_EQ(scripttext::ScanWordBackwards("abc  ", 0, 4), "abc");
}

TEST(ScriptText, HelpTableOpensPagesWithLowerCaseAnchors)
{
    const scripttext::HelpTable& table = scripttext::HelpTable::Builtin();
    const std::pair<const char*, const char*> cases[] = {
        {"randf", "script_math.html#randf"},
        {"OnMouseEnter", "script_onmouseenter.html#onmouseenter"},
        {"OnMouseWheel", "script_onmousewheel.html#onmousewheel"},
        {"elapsed", "script_onupdate.html#elapsed"},
        {"KeyCode", "script_keycodes.html#keycode"},
        {"BLEND_ADD", "script_blendingmode.html#blend_add"},
        {"MB_LEFT", "script_mousebutton.html#mb_left"},
        {"null", "angel_docs/doc_expressions.html#null"}, // the later row wins
        {"int", "angel_docs/doc_datatypes.html#int"},
        {"myVariable", ""},
        {"Randf", ""}, // case-sensitive
    };
    for (const auto& [word, page] : cases) EXPECT_EQ(table.PageFor(word), page) << word;

    // A table filled by hand shows how a topic's words are split: the extra blanks around "one"
    // and "two" produce no empty word, so looking up an empty string finds no page.
    scripttext::HelpTable own;
    own.AddTopic("t", "a.html", "  one  two ");
    EXPECT_EQ(own.PageFor("two"), "a.html#two");
    EXPECT_EQ(own.PageFor(""), "");
}

TEST(ScriptText, KeywordListsHoldTheirWords)
{
    const auto count = [](const std::string& words) {
        std::istringstream in(words);
        std::string word;
        int n = 0;
        while (in >> word) ++n;
        return n;
    };
    // The totals are exact, so adding or dropping a keyword fails here until the number is changed
    // with it.
    EXPECT_EQ(count(scripttext::LanguageKeywords()), 100);
    EXPECT_EQ(count(scripttext::ApiKeywords()), 207);
    // The blanks on both sides matter: two keywords run together by a missing separator would not
    // match.
    EXPECT_NE(scripttext::ApiKeywords().find(" KEY_F24 "), std::string::npos);
}

TEST(ScriptText, NewAndImportedNamesSkipTakenOnes)
{
    tesAngelScriptEngine engine;
    AddModule(engine, "New script #1");
    AddModule(engine, "New script #3");
    // Numbers 1 and 3 are taken and 2 is free, yet 4 is expected: the gap is not filled.
    EXPECT_EQ(scripttext::NewScriptName(engine), "New script #4");
    EXPECT_EQ(scripttext::ImportedModuleName(engine, "intro"), "intro");
    AddModule(engine, "intro");
    // An imported name stays as it is while free; once taken it gets "#1", then "#2".
    EXPECT_EQ(scripttext::ImportedModuleName(engine, "intro"), "intro#1");
    AddModule(engine, "intro#1");
    EXPECT_EQ(scripttext::ImportedModuleName(engine, "intro"), "intro#2");
}

TEST(ScriptText, OutsideTextIsCutAtZeroAndReadAsLatin1WhenNotUtf8)
{
    const scripttext::CleanText utf8 = scripttext::CleanScriptText("Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(utf8.text, "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_FALSE(utf8.fromLatin1);
    EXPECT_FALSE(utf8.cutAtZero);

    // The explicit length of 10 carries the zero byte and "tail" into the string; without it the
    // constructor would stop at the zero and leave nothing to cut. Each Latin-1 letter becomes two
    // UTF-8 bytes, FC turning into C3 BC.
    const scripttext::CleanText latin = scripttext::CleanScriptText(std::string("Gr\xFC\xDF" "e\0tail", 10));
    EXPECT_EQ(latin.text, "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_TRUE(latin.fromLatin1);
    EXPECT_TRUE(latin.cutAtZero);
}

TEST_F(LibraryTest, SavingTwiceKeepsOneElementAsTheLastChild)
{
    std::string error;
    ASSERT_TRUE(SaveScriptToLibrary(path, "intro", "void a() {}", error)) << error;
    ASSERT_TRUE(SaveScriptToLibrary(path, "other", "void b() {}", error)) << error;
    // Saving "intro" again replaces the first one and moves it behind "other", which is why two
    // elements are expected below, in that order.
    ASSERT_TRUE(SaveScriptToLibrary(path, "intro", "void c() {}\nint \xC3\xBC;", error)) << error;

    hcXML xml;
    ASSERT_TRUE(xml.Load(path));
    EXPECT_EQ(xml.GetTag(), "Resources");
    EXPECT_EQ(xml.CountChildren("Script"), 2);
    ASSERT_TRUE(xml.EnterChild("Script"));
    EXPECT_EQ(xml.GetString("name"), "other");
    ASSERT_TRUE(xml.NextSibling("Script"));
    EXPECT_EQ(xml.GetString("name"), "intro");
    EXPECT_EQ(xml.GetText(), "void c() {}\nint \xC3\xBC;");
    // Looked for in the raw bytes, because a parser returns the same text whether it was stored as
    // CDATA or escaped.
    EXPECT_EQ(ReadBytes(path).find("CDATA"), std::string::npos);
}

TEST_F(LibraryTest, AnUnreadableLibraryIsLeftAsItWas)
{
    // The closing tag breaks off, so the file cannot be parsed. Its "\r\n" lets the byte
    // comparison also notice a rewrite that changed just the line ends.
    const std::string malformed = "<?xml version=\"1.0\"?>\r\n<Resources><Script name=\"kept\">x</Scr";
    WriteBytes(path, malformed);
    std::string error;
    EXPECT_FALSE(SaveScriptToLibrary(path, "intro", "void a() {}", error));
    EXPECT_NE(error.find("left unchanged"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), malformed);
    // Nothing is left beside it either.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(LibraryTest, AnotherRootAndOtherContentAreKept)
{
    // A root other than "Resources" is accepted: the script is added beside the texture and the
    // root keeps its tag.
    WriteBytes(path, "<?xml version=\"1.0\"?>\n<Library><Texture name=\"t\"/></Library>\n");
    std::string error;
    ASSERT_TRUE(SaveScriptToLibrary(path, "intro", "x", error)) << error;
    hcXML xml;
    ASSERT_TRUE(xml.Load(path));
    EXPECT_EQ(xml.GetTag(), "Library");
    EXPECT_EQ(xml.CountChildren("Texture"), 1);
    EXPECT_EQ(xml.CountChildren("Script"), 1);

    std::string missingError;
    // A missing parent folder is a failure with a message; the save does not create it.
    EXPECT_FALSE(SaveScriptToLibrary(folder + "/no/such/folder/lib.tml", "intro", "x", missingError));
    EXPECT_FALSE(missingError.empty());
}
