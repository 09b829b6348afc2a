// The context scan skips runs of bytes that cannot change its state and reads plain markup tag by tag; this
// checks it against a plain scan that looks at every byte, on every caret position of generated markup (tags,
// quotes of both kinds and inside each other, "/" in unquoted values and tag names, comments with and without
// blanks, quotes or ">", character data, "<" followed by a blank or inside a tag, blank runs across blocks,
// values, names and text longer than a block), with each width of vector compares.
#include "editor/inspector/markup/MarkupContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Result
{
    int state = 0;
    std::string name, attribute, value;
    std::vector<std::pair<std::string, long>> stack;
};

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The same rules as the scanner, one byte at a time: a name or attribute runs from its start to the first blank;
// a run of blanks counts once; quotes open a value anywhere outside a comment.
Result PlainScan(const std::string& t)
{
    const long n = static_cast<long>(t.size());
    using Span = std::pair<long, long>; // start (-1 the root) and length
    auto cut = [&](long from, long to) {
        if (from < 0) from = 0;
        long stop = from;
        while (stop < to && !Blank(t[stop])) ++stop;
        return Span{from, stop - from};
    };
    auto text = [&](Span s) { return s.first < 0 ? std::string("Resources") : t.substr(s.first, s.second); };
    auto same = [&](Span a, Span b) { return text(a) == text(b) && (a.first < 0) == (b.first < 0); };
    int state = 0;
    Span name{-1, 0}, attribute{0, 0}, value{0, 0};
    std::vector<Span> stack{{-1, 0}};
    long blank = 0, quote = -1, tagStart = 0, slash = -1;
    bool comment = false;
    auto top = [&] { return stack.empty() ? Span{0, 0} : stack.back(); };
    for (long i = 0; i < n; ++i) {
        const char c = t[i];
        if (state == 6 || state == 7) {
            if (c == (state == 7 ? '"' : '\'')) {
                value = {quote + 1, i - quote - 1};
                state = 2;
                quote = -1;
            }
            continue;
        }
        if (Blank(c)) {
            if (i > 0 && Blank(t[i - 1])) {
                blank = i;
                continue;
            }
            if (state == 1) {
                name = cut(tagStart, i);
                if (name.second > 0) stack.push_back(name);
                state = 2;
            } else if (state == 3) {
                attribute = cut(blank + 1, i);
            } else if (state == 5) {
                state = 2;
            }
            blank = i;
        } else if (c == '"' || c == '\'') {
            if (!comment) {
                state = c == '"' ? 7 : 6;
                quote = i;
            }
        } else if (c == '/') {
            if (state != 0 && !comment) slash = i + 1;
        } else if (c == '<') {
            if (state != 0) continue;
            if (t.compare(i + 1, 8, "![CDATA[") == 0 && i + 9 <= n) {
                state = 8;
                continue;
            }
            if (i + 4 <= n && t.compare(i + 1, 3, "!--") == 0) comment = true;
            state = 1;
            tagStart = i + 1;
        } else if (c == '=') {
            if (state == 3) {
                attribute = cut(blank + 1, i);
                state = 4;
            }
        } else if (c == '>') {
            if (comment && i >= 2 && t[i - 1] == '-' && t[i - 2] == '-') {
                if (!stack.empty() && stack.back().first >= 0 && text(stack.back()).compare(0, 3, "!--") == 0)
                    stack.pop_back();
                name = top();
                state = 0;
                slash = -1;
                comment = false;
            } else if (state == 8) {
                if (i >= 2 && t[i - 1] == ']' && t[i - 2] == ']') {
                    state = 0;
                    name = top();
                }
            } else if (state == 1) {
                if (slash == i) {
                    if (!same(name, top())) name = {0, 0};
                } else if (slash < 1) {
                    name = cut(tagStart, i);
                    if (name.second > 0) stack.push_back(name);
                } else {
                    if (!stack.empty() && same(cut(slash, i), stack.back())) stack.pop_back();
                    name = top();
                }
                slash = -1;
                state = 0;
            } else if (state != 0) {
                if (slash == i) {
                    if (!stack.empty() && same(stack.back(), name)) stack.pop_back();
                    name = top();
                }
                slash = -1;
                state = 0;
                attribute = {0, 0};
            }
        } else if (state == 2) {
            state = 3;
        } else if (state == 4) {
            state = 5;
        }
    }
    if (state == 3)
        attribute = cut(blank + 1, n);
    else if (state == 1)
        name = cut(tagStart, n);
    else if ((state == 6 || state == 7) && quote >= 1)
        value = {quote + 1, n - quote - 1};
    Result r;
    r.state = state;
    r.name = text(name);
    r.attribute = text(attribute);
    r.value = text(value);
    for (const Span& s : stack) r.stack.emplace_back(text(s), s.first);
    return r;
}

// Markup made of random pieces, so that every kind of byte lands at every offset of a block.
std::string Generate(std::mt19937& random)
{
    static const char* const kPieces[] = {
        "<Set name=\"Actor 1\" position=\"0,120\">", "<Image texture='a\"b' pivot=\"50%,100%\"/>",
        "<Text align-x=center/>", "<Text size=1/2>", "</Set>", "</Image>", "</Text>", "<Group>", "</Group>",
        "<!-- a > b \"q -->", "<!--x-->", "<!-- <Set> -->", "<![CDATA[ <x> a/b ]]>", "<![CDATA[a]]>",
        "< Set>", "<Set\tname = \"n\"\r\nsize='2'  >", "<G a=\"x\"b=c>", "<A/>", "< />", "</ A>",
        "text \"quoted\" text", "it's", " ", "\t\t", "\n", "  \r\n  ", "=", "/", ">", "<", "plain text ",
        "<Very name=\"a long value that crosses a sixteen byte block and more\" other='also rather long text'>",
        // Values, text and comments longer than two 64-byte blocks, so that a quote stays open across a block
        // without quotes.
        "<Long text=\"one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
        "sixteen seventeen eighteen nineteen twenty twenty-one\" b='x \" y z a very long single quoted value "
        "that runs on and on past one block of sixty-four bytes and then past another one as well'>",
        "a long run of plain text between tags, with  blanks,\tand tabs, running past a whole block of sixty-four "
        "bytes ",
        "<!-- a comment that runs past a whole block of sixty-four bytes, with words and blanks in it -->",
        // Markup as the editor's own files hold it.
        "<Set name=\"Actor 7\" position=\"7,120\" size=\"320,480\" state=\"Default\">\n\t<!-- states of actor 7 -->\n"
        "\t<State name=\"Default\">\n\t\t<Image name=\"Body\" texture=\"actor_7_body\" opacity='0.9'/>\n\t</State>\n"
        "\t<Traits>\n\t\t<AnimateX from=\"0\" to=\"100\" mode=\"curve\" />\n\t</Traits>\n</Set>\n",
        // Quotes of one kind inside values of the other, attributes set inside comments, odd tag names.
        "<Image a='x \"y' b=\"it's\">", "<!-- a=b c -->", "<!-- a b--><Traits>", "<!-- a  -->",
        "<!-- it's \"odd -->", "<a\"x\"y=", "\"q\"y=",
        // A comment pseudo-element left open by a comment inside a comment, then comments with and without blanks.
        "<!-- a > <!-- b --><!--x --><!--y-->", "<!-->", "<!--a/b c-->",
        "<a\"x\"/>", "<a<b>", "</a b>", "<a/b c>", "<a/b/>", "<![CDATA[x/]]>", "<Set\n>", "a > b",
        "<AVeryLongElementNameThatRunsPastAWholeBlockOfSixtyFourBytesAndOnAndOn attribute=\"1\">",
        // Slashes in and around names, empty names, ">" inside values and in text, quotes ending names.
        "<Traits/>", "</>", "<//a>", "</a/>", "<a/ b>", "<>", "< >", "<a'b'>", "<x y='a\"b'/>", "<a b=\"x>y\">",
        "<a b='x>y'>", "<a\n/>", "<a b/>", "<!---->", "<!-- -->", "</Set >", "<Set/ >",
    };
    std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> count(5, 40);
    std::string markup;
    for (int k = count(random); k > 0; --k) markup += kPieces[pick(random)];
    return markup;
}

// The scan of the bytes before the caret against the plain scan.
void ExpectPlainScanResult(const std::string& markup, size_t caret, const std::string& where)
{
    // A copy of exactly the bytes before the caret, so that reading past them is caught by sanitizers.
    const std::vector<char> bytes(markup.begin(), markup.begin() + static_cast<long>(caret));
    MarkupContext context;
    context.Scan(bytes.data(), bytes.size());
    const Result expected = PlainScan(markup.substr(0, caret));
    ASSERT_EQ(context.GetState(), expected.state) << where;
    ASSERT_EQ(context.GetName(), expected.name) << where;
    ASSERT_EQ(context.GetAttribute(), expected.attribute) << where;
    ASSERT_EQ(context.GetValue(), expected.value) << where;
    ASSERT_EQ(context.GetStack(), expected.stack) << where;
}

TEST(MarkupContextScanTest, MatchesPlainScanAtEveryCaret)
{
    // 16, 32 and 64-byte compares (a width the processor lacks falls back to the widest it has).
    for (const int width : {16, 32, 64}) {
        SetMarkupScanVectorWidth(width);
        std::mt19937 random(4711);
        for (int document = 0; document < 80; ++document) {
            const std::string markup = Generate(random);
            for (size_t caret = 0; caret <= markup.size(); ++caret) {
                const std::string where = std::to_string(width) + " \"" + markup.substr(0, caret) + "\"";
                ASSERT_NO_FATAL_FAILURE(ExpectPlainScanResult(markup, caret, where));
            }
        }
    }
    SetMarkupScanVectorWidth(0);
}

// Documents of many 64-byte blocks, so that the scan reads them in several runs of blocks and hands over to the
// general scan and back many times, checked at a spread of carets.
TEST(MarkupContextScanTest, MatchesPlainScanOnLongDocuments)
{
    for (const int width : {16, 32, 64}) {
        SetMarkupScanVectorWidth(width);
        std::mt19937 random(815);
        for (int document = 0; document < 8; ++document) {
            // Half of them markup as the editor's own files hold it, with an odd piece now and then.
            std::string markup;
            for (int k = 0; markup.size() < 24 * 1024; ++k) {
                if (document % 2 == 0 || k % 16 == 15) {
                    markup += Generate(random);
                } else {
                    const std::string n = std::to_string(k);
                    markup += "<Set name=\"Actor " + n + "\" size=\"320,480\">\n\t<!-- actor " + n +
                              " -->\n\t<State name=\"Default\">\n\t\t<Image texture=\"actor_" + n +
                              "\" opacity='0.9'/>\n\t</State>\n\t<Traits>\n\t</Traits>\n</Set>\n";
                }
            }
            for (size_t caret = markup.size(); caret > 0; caret = caret > 97 ? caret - 97 : 0) {
                for (size_t at : {caret, caret - 1})
                    ASSERT_NO_FATAL_FAILURE(
                        ExpectPlainScanResult(markup, at, std::to_string(width) + " at " + std::to_string(at)));
            }
        }
    }
    SetMarkupScanVectorWidth(0);
}

// Comments whose quotes hide a "-->" or pair up, starting in one run of blocks the scan reads and ending in the
// next (the runs grow from 64 bytes: 64, 128, 256, ...), at every offset around the first two boundaries.
TEST(MarkupContextScanTest, MatchesPlainScanForCommentsWithQuotesAcrossRuns)
{
    const char* const kComments[] = {"<!-- \"x --> <Set a=\"y\" -->", "<!-- 'a' b -->", "<!--\"q\"-->"};
    for (const int width : {16, 32, 64}) {
        SetMarkupScanVectorWidth(width);
        for (const char* comment : kComments) {
            for (size_t lead = 30; lead < 200; ++lead) {
                const std::string markup = "<Set>" + std::string(lead, ' ') + comment + "<Image name=\"b\"/></Set>";
                for (size_t caret = lead; caret <= markup.size(); ++caret)
                    ASSERT_NO_FATAL_FAILURE(ExpectPlainScanResult(
                        markup, caret, std::to_string(width) + " \"" + markup.substr(0, caret) + "\""));
            }
        }
    }
    SetMarkupScanVectorWidth(0);
}

} // namespace
