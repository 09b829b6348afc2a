/*
 * Feeds short script texts to PreprocessScript and ScanScriptIncludes and compares the result
 * character by character, without a script engine. Most tests go through Rewrite, which returns
 * the rewritten text and can record the event handlers reported on the way. The counter behind the
 * foreach index letters lives on between calls, so a test that expects a certain letter first
 * draws one with NextLoopLetter and works out the following ones from it.
 */
#include "engine/script/ScriptPreprocessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One report of the rewriter's callback. The defaulted comparison lets a whole vector be checked
// at once, order and duplicates included.
struct Handler
{
    int index;
    std::string name;
    std::string declaration;
    bool operator==(const Handler&) const = default;
};

// Works on its own copy, because PreprocessScript changes the text in place. Reports are appended
// to handlers, so a vector that is used again must be cleared first.
std::string Rewrite(std::string text, std::vector<Handler>* handlers = nullptr)
{
    PreprocessScript(text, [&](int index, const std::string& name, const std::string& declaration) {
        if (handlers != nullptr) handlers->push_back({index, name, declaration});
    });
    return text;
}

// The letter of the next foreach index: the counter is process-wide.
char NextLoopLetter()
{
    // The probe uses up a letter itself: if it returns 'C', the next loop in the process gets 'D'.
    const std::string probe = Rewrite("foreach (int x in a) y;");
    // The loop now begins with "for (uint __i" and its letter; the prefix is 13 characters long,
    // so index 13 holds the letter.
    return probe[std::string("for (uint __i").size()];
}

} // namespace

TEST(ScriptPreprocessor, RewritesTheDialectLineByLine)
{
    struct Case
    {
        const char* name;
        std::string in;
        std::string out;
    };
    // No case holds a foreach loop, as its index letter would depend on what ran before in the
    // process.
    const Case cases[] = {
        {"plain variables", "$visits = $visits + 1;", "_VAR(\"visits\") = _VAR(\"visits\") + 1;"},
        {"variable ending the text", "$a = $b", "_VAR(\"a\") = _VAR(\"b\")"},
        {"variable ending an LF line", "x = $b\ny = 1;", "x = _VAR(\"b\")\ny = 1;"},
        {"variable ending a CR LF line", "x = $b\r\ny = 1;", "x = _VAR(\"b\")\r\ny = 1;"},
        {"dotted variable of self", "  self.$hp = 1;", "  _VAR(sender,\"hp\") = 1;"},
        {"dotted variable at the text's start", "obj.$x = 2;", "_VAR(obj,\"x\") = 2;"},
        {"two dotted variables", "n = a.$x + bbbbbbbbbb.$y;", "n = _VAR(a,\"x\") + _VAR(bbbbbbbbbb,\"y\");"},
        {"dollar inside a string", "Print(\"cost $5;\"); $n = 1;", "Print(\"cost $5;\"); _VAR(\"n\") = 1;"},
        {"semicolon inside a string", "$msg = \"a;b\";", "_VAR(\"msg\") = \"a;b\";"},
        {"self inside a string first", "Print(\"a self\"); self.Hide(0);", "Print(\"a self\"); sender.Hide(0);"},
        {"escaped quotes", "Print(\"say \\\"self\\\"\"); self.x = 1;", "Print(\"say \\\"self\\\"\"); sender.x = 1;"},
        {"single quotes", "Print('$x self'); self.y = $z;", "Print('$x self'); sender.y = _VAR(\"z\");"},
        {"scene handle and call", "Scene@ s = Scene; Scene.Clear();", "__Scene@ s = __SCENE(); __SCENE().Clear();"},
        {"longer words stay", "selfish = Scenery + myself;", "selfish = Scenery + myself;"},
        {"comment with a word and a full stop", "// event word.\nevent A.OnExit {", "// event word.\nvoid event_A_OnExit() {"},
        {"unknown event", "event A.OnJump {", "event A.OnJump {"},
        {"cast of a call", "Image@ i = GetObject(\"a b\") as Image;", "Image@ i = (cast<Image>(GetObject(\"a b\")));"},
        {"cast inside an argument list", "Use(1, obj as Text);", "Use(1, (cast<Text>(obj)));"},
        {"as inside words", "class Base { int base; }", "class Base { int base; }"},
        {"leading line feed", "\n$a = 1;\n", "\n_VAR(\"a\") = 1;\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Rewrite(c.in), c.out) << c.name;
}

TEST(ScriptPreprocessor, EventHeadersBecomeHandlersAndAreRecorded)
{
    std::vector<Handler> handlers;
    EXPECT_EQ(Rewrite("event Title.OnEnter {\n}\nevent Coin.OnMouseClick\n{ }\nevent Title.OnEnter {}", &handlers),
              "void event_Title_OnEnter() {\n}\n"
              "void event_Coin_OnMouseClick(Object@ sender, const MouseButton mouseButton, const float mouseX, const float "
              "mouseY)\n{ }\nvoid event_Title_OnEnter() {}");
    // The recorded declaration leaves out the parameter names that the rewritten text has. The
    // second Title header is reported again and not merged with the first.
    EXPECT_EQ(handlers, (std::vector<Handler>{
                            {1, "Title", "void event_Title_OnEnter()"},
                            {8, "Coin", "void event_Coin_OnMouseClick(Object@, const MouseButton, const float, const float)"},
                            {1, "Title", "void event_Title_OnEnter()"},
                        }));
    // An event header inside a string is text.
    handlers.clear();
    EXPECT_EQ(Rewrite("Print(\"event A.OnEnter\");", &handlers), "Print(\"event A.OnEnter\");");
    EXPECT_TRUE(handlers.empty());
    // Compares addresses: the lookup must return the table's own entry, so two entries of one name
    // could not both pass.
    for (const ScriptEventInfo& event : ScriptEvents()) EXPECT_EQ(FindScriptEvent(event.name), &event);
    EXPECT_EQ(ScriptEvents().size(), 16u);
}

TEST(ScriptPreprocessor, ForeachLoopsBecomeIndexedLoops)
{
    const char probe = NextLoopLetter();
    const char first = probe == 'Z' ? 'A' : char(probe + 1);
    const std::string i = std::string("__i") + first;
    // One statement, the last of its function, with another function (and its block) below.
    EXPECT_EQ(Rewrite("int Sum() {\n  foreach (int x in a) s += x;\n}\nvoid Other() { }"),
              "int Sum() {\n  for (uint " + i + " = 0; " + i + " < (a).Length(); ++" + i + "){int x  = (a)[" + i +
                  "]; s += x;}\n}\nvoid Other() { }");
    // The second loop takes the letter after the first one's, with the step from 'Z' to 'A' again:
    // a probe of 'C' gives 'D' for the first and 'E' here.
    const std::string j = std::string("__i") + char(first == 'Z' ? 'A' : first + 1);
    // A block on the next line, with CR LF line ends.
    EXPECT_EQ(Rewrite("foreach (Object@ o in list)\r\n{\r\n  o.Hide(0);\r\n}"),
              "for (uint " + j + " = 0; " + j + " < (list).Length(); ++" + j + ")\r\n{Object@ o  = (list)[" + j +
                  "];\r\n  o.Hide(0);\r\n}");
    // A loop without "in", or whose statement never ends, stays as written.
    EXPECT_EQ(Rewrite("foreach (int x of a) y;"), "foreach (int x of a) y;");
    EXPECT_EQ(Rewrite("foreach (int x in a) }"), "foreach (int x in a) }");
    // The index names cycle through 26 letters.
    const char before = NextLoopLetter();
    // One letter was drawn just above and 25 more are drawn here, which makes a full round of 26.
    // Starting from 'D' the round ends at 'C', and the next draw must be 'D' again.
    for (int k = 0; k < 25; ++k) NextLoopLetter();
    EXPECT_EQ(NextLoopLetter(), before);
}

TEST(ScriptPreprocessor, KeepsEveryLineFeed)
{
    // Splits a foreach head, an event header and a cast over several lines. A lost or added line
    // feed would shift the rows that the compiler names in its messages.
    const std::string text = "\r\n$a = self.$b;\nforeach (int x in\n a)\n y;\nevent A.OnEnter\n\nv as\nImage;\n";
    const std::string out = Rewrite(text);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), std::count(text.begin(), text.end(), '\n'));
}

TEST(ScriptPreprocessor, IncludeLinesBecomeComments)
{
    std::string text = "#include \"Library\"\n  #include \"Other\" \r\n#include Bad\nint x;";
    std::vector<std::string> names;
    ScanScriptIncludes(text, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Library", "Other"}));
    // The first two characters of the line are overwritten, so the length stays the same: "#i"
    // becomes "//" and leaves "nclude", while an indent of two blanks gives way and leaves
    // "#include" whole. A name without quotes is neither listed nor changed.
    EXPECT_EQ(text, "//nclude \"Library\"\n//#include \"Other\" \r\n#include Bad\nint x;");
}

TEST(ScriptPreprocessor, TheShortestIncludeIsFoundOnAnyLine)
{
    for (std::string text : {std::string("#include\"X\""), std::string("#include\"X\"\nint x;"), std::string("int x;\n#include\"X\"")}) {
        std::vector<std::string> names;
        // Has to be made before the scan, which overwrites text.
        const std::string expected = std::string(text).replace(text.find("#i"), 2, "//");
        ScanScriptIncludes(text, names);
        EXPECT_EQ(names, (std::vector<std::string>{"X"})) << text;
        EXPECT_EQ(text, expected);
    }
}
