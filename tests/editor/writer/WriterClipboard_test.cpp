// The dialogue writer's clipboard text without a window: the marked block, the unformatted text and reading
// clipboard text back into paragraphs.
#include "editor/panes/writer/WriterClipboard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using WriterClipboard::Paragraph;
using WriterClipboard::Paste;

Paragraph Para(const std::string& caption, const std::string& text)
{
    return Paragraph{caption, !caption.empty(), text};
}

std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace

namespace WriterClipboard {
void PrintTo(const Paragraph& p, std::ostream* os)
{
    *os << "{[" << p.caption << "]" << (p.captionShown ? "" : " hidden") << " \"" << p.text << "\"}";
}
} // namespace WriterClipboard

TEST(WriterClipboard, MarkedBlockIsWrittenWithASpeakerLineForEveryParagraph)
{
    const std::string block =
        WriterClipboard::WriteMarkedBlock({Para("Bob", "Hi"), Para("", "One\n\nThree"), Para("Ann", "")});
    EXPECT_EQ(block, "#BEGIN#\n[Bob]\nHi\n\n[]\nOne\n_\nThree\n\n[Ann]\n\n#END#");
}

// Copy and paste give back the very paragraphs, whatever their text holds, also when another program turned the
// line ends into CR LF, and through both paste commands.
TEST(WriterClipboard, MarkedBlockRoundTripIsExact)
{
    const std::vector<std::vector<Paragraph>> cases = {
        {Para("Bob", "Hi"), Para("", "One\n\nThree")},
        {Para("", "[Thunder] Lights out."), Para("Alice", "[enter Bob] is not a speaker")},
        {Para("", "before\n#END#\nafter"), Para("Bob", "mid #END# line"), Para("", "#BEGIN#\nagain")},
        {Para("", "\nleading empty line"), Para("", "trailing empty lines\n\n"), Para("", "a\n\n\nb")},
        {Para("", "_"), Para("", "__x\n_ \n_"), Para("", "#hash\n[bracket\n_under")},
        {Para("a]b [c]", "speaker with brackets"), Para("[x", "y")},
        {Para("Ann", ""), Para("", ""), Para("Bob", "after two empty ones")},
        {Para("Zoë", "😀 née\n\ttab  indented"), Para("", "  leading spaces")},
    };
    for (const std::vector<Paragraph>& paragraphs : cases) {
        const std::string block = WriterClipboard::WriteMarkedBlock(paragraphs);
        SCOPED_TRACE(block);
        for (const std::string& clipboard : {block, WithCrLf(block), "some words\n" + block + "\nmore words"}) {
            const Paste paste = WriterClipboard::ReadPaste(clipboard);
            EXPECT_EQ(paste.kind, Paste::Kind::Paragraphs);
            EXPECT_EQ(paste.paragraphs, paragraphs);
            EXPECT_EQ(WriterClipboard::ReadPasteAsParagraphs(clipboard).paragraphs, paragraphs);
        }
    }
}

// White space at the end of a text, or a text of white space alone, comes back as it was, in the middle of a
// block and at its end. The block is text with line ends: a CR comes back as a line break, and the control
// characters a paste leaves out (ESC, U+0085 and the like) do not come back.
TEST(WriterClipboard, MarkedBlockKeepsWhiteSpaceAndLeavesOutWhatTextCannotCarry)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Hello  ", "Hello  "},
        {"   ", "   "},
        {"x\n  ", "x\n  "},
        {"\t", "\t"},
        {"line \nnext\t", "line \nnext\t"},
        {" \n ", " \n "},
        {"two\n\n \n", "two\n\n \n"},
        {"a\rb", "a\nb"},
        {"a\x1b[0mb", "a[0mb"},
        {"a\xc2\x85" "b", "ab"},
    };
    for (const auto& [text, expected] : cases) {
        const std::vector<Paragraph> copied = {Para("", text), Para("Bob ", text)};
        const std::vector<Paragraph> pasted = {Para("", expected), Para("Bob ", expected)};
        const std::string block = WriterClipboard::WriteMarkedBlock(copied);
        SCOPED_TRACE(block);
        for (const std::string& clipboard : {block, WithCrLf(block)}) {
            EXPECT_EQ(WriterClipboard::ReadPaste(clipboard).paragraphs, pasted);
            EXPECT_EQ(WriterClipboard::ReadPasteAsParagraphs(clipboard).paragraphs, pasted);
        }
    }
}

TEST(WriterClipboard, UnformattedTextHasNoMarkersOrEscapes)
{
    EXPECT_EQ(WriterClipboard::WriteUnformatted({Para("Bob", "Hi  "), Para("", "One\n\n[Three]\n")}),
              "Bob\nHi\n\nOne\n\n[Three]\n\n");
}

// Plain text from another program: one paragraph per block of lines, a first line in brackets names the speaker
// and drops the rest of its line, underscore lines are empty lines; nothing else is unescaped.
TEST(WriterClipboard, PlainTextIsSplitIntoParagraphs)
{
    struct Case
    {
        std::string clipboard;
        std::vector<Paragraph> expected;
    };
    const std::vector<Case> cases = {
        {"[Ann] Hi\nThere", {Para("Ann", "There")}},
        {"[Ann]", {Para("Ann", "")}},
        {"One\ntwo\n\n\n\n  Three  \n", {Para("", "One\ntwo"), Para("", "Three")}},
        {"A\n_\nB\n_  \nC", {Para("", "A\n\nB\n\nC")}},
        {"_x\n#y\n[z]", {Para("", "_x\n#y\n[z]")}},
        {"[Ann\n] not a speaker", {Para("", "[Ann\n] not a speaker")}},
        {"[no close", {Para("", "[no close")}},
        {"Hi\r\n\r\nThere\n\rthen\rmore", {Para("", "Hi"), Para("", "There\nthen\nmore")}},
        {" \n\t\n ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        const Paste paste = WriterClipboard::ReadPasteAsParagraphs(c.clipboard);
        EXPECT_EQ(paste.paragraphs, c.expected);
        EXPECT_EQ(paste.kind, c.expected.empty() ? Paste::Kind::Nothing : Paste::Kind::Paragraphs);
    }
}

TEST(WriterClipboard, PasteOfTextWithoutMarkerInsertsItAtTheCaret)
{
    const Paste paste = WriterClipboard::ReadPaste("  word\r\nnext line \n");
    EXPECT_EQ(paste.kind, Paste::Kind::Text);
    EXPECT_EQ(paste.text, "word\nnext line");
    EXPECT_TRUE(paste.paragraphs.empty());
    EXPECT_EQ(WriterClipboard::ReadPaste(" \r\n\t").kind, Paste::Kind::Nothing);
}

// A start marker without an end marker: Ctrl+V reads the block to the end of the text; Ctrl+Shift+V takes the
// whole text as plain paragraphs, the marker line included.
TEST(WriterClipboard, BeginMarkerWithoutEnd)
{
    const std::string clipboard = "#BEGIN#\n[Bob]\nHi\n\n[]\nThere";
    EXPECT_EQ(WriterClipboard::ReadPaste(clipboard).paragraphs,
              (std::vector<Paragraph>{Para("Bob", "Hi"), Para("", "There")}));
    EXPECT_EQ(WriterClipboard::ReadPasteAsParagraphs(clipboard).paragraphs,
              (std::vector<Paragraph>{Para("", "#BEGIN#\n[Bob]\nHi"), Para("", "There")}));
    // Written by hand with the marker in the middle of a line, the first "#END#" still ends the block.
    EXPECT_EQ(WriterClipboard::ReadPaste("#BEGIN#\n[Bob]\nHi#END# trailing").paragraphs,
              (std::vector<Paragraph>{Para("Bob", "Hi")}));
}

TEST(WriterClipboard, ControlCharactersAreDroppedAndLineEndsConverted)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string("a\0b", 3), "ab"},
        {"a\rb\r\nc\n\rd\r\r", "a\nb\nc\nd\n\n"},
        {"\x01x\x1b[0m\x7fy\tz", "x[0my\tz"},
        {"C1\xc2\x85here \xc2\xa0nbsp \xc3\xa9", "C1here \xc2\xa0nbsp \xc3\xa9"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(WriterClipboard::Normalise(input), expected);

    const char withNul[] = "#BEGIN#\n[Al\0ice]\nHi\x07 there\n\n#END#";
    const Paste paste = WriterClipboard::ReadPaste(std::string(withNul, sizeof withNul - 1));
    EXPECT_EQ(paste.paragraphs, (std::vector<Paragraph>{Para("Alice", "Hi there")}));
    EXPECT_EQ(paste.dropped, 2u);
}

TEST(WriterClipboard, LongSpeakersAreCutOnACharacterBoundary)
{
    std::string name;
    for (int i = 0; i < 200; ++i) name += "\xc3\xa9"; // 400 bytes of two-byte characters
    const std::string cut = name.substr(0, 254);

    const Paste paste = WriterClipboard::ReadPasteAsParagraphs("[" + name + "]\nHi\n\n[Bob]\nThere");
    EXPECT_EQ(paste.paragraphs, (std::vector<Paragraph>{Para(cut, "Hi"), Para("Bob", "There")}));
    EXPECT_EQ(paste.speakersCut, 1u);
    EXPECT_EQ(WriterClipboard::ReadPaste(WriterClipboard::WriteMarkedBlock({Para(name, "Hi")})).paragraphs,
              (std::vector<Paragraph>{Para(cut, "Hi")}));

    // Pasted into a caption: one line, cut the same way.
    EXPECT_EQ(WriterClipboard::SpeakerFromText("  Alice \r\nBob\n"), "Alice");
    EXPECT_EQ(WriterClipboard::SpeakerFromText(name + "\nmore"), cut);
}

TEST(WriterClipboard, LargePastesAreFlagged)
{
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "line\n\n";
    EXPECT_FALSE(WriterClipboard::ReadPasteAsParagraphs(many).IsLarge());
    EXPECT_TRUE(WriterClipboard::ReadPasteAsParagraphs(many + "one more").IsLarge());

    const std::string big(WriterClipboard::kAskAboveBytes + 1, 'x');
    EXPECT_TRUE(WriterClipboard::ReadPaste(big).IsLarge());
    EXPECT_FALSE(WriterClipboard::ReadPaste(big.substr(1)).IsLarge());
}
