#pragma once
// The dialogue writer's clipboard text, without any window: paragraphs written as a marked block ("#BEGIN#" ...
// "#END#") or as unformatted text, and clipboard text read back into paragraphs. Texts are UTF-8 with LF line ends.
//
// A marked block holds, for each paragraph, a speaker line "[speaker]" ("[]" for none), the text lines and an
// empty line. Text lines that could be read as something else are escaped with a leading "_": an empty line is
// written as "_" (so it does not end the paragraph), and a line beginning with "[", "#" or "_" gets one "_" in
// front. Reading a marked block takes those escapes back and keeps white space at the ends of lines and texts, so
// the round trip keeps every paragraph as it was, with one exception: the block is text with line ends, so what
// a paste leaves out of any text (NUL, the control characters other than tab and line feed, DEL) does not come
// back, and a CR comes back as a line feed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace WriterClipboard {

struct Paragraph
{
    std::string caption;
    bool captionShown = false;
    std::string text;

    bool operator==(const Paragraph&) const = default;
};

// Longest speaker id kept from a paste, in bytes (cut on a character boundary).
constexpr size_t kMaxSpeakerBytes = 255;
// Pastes above these sizes are carried out only after the author agrees.
constexpr size_t kAskAboveBytes = size_t{1} << 20;
constexpr size_t kAskAboveParagraphs = 2000;

// The paragraphs as a marked block.
std::string WriteMarkedBlock(const std::vector<Paragraph>& paragraphs);
// The paragraphs as plain text: the caption line (when shown) and the text of each, separated by empty lines.
std::string WriteUnformatted(const std::vector<Paragraph>& paragraphs);

// Clipboard text made safe to paste: CR LF, LF CR and a lone CR become LF; NUL, the other control characters
// (tab and line feed apart) and DEL are dropped (counted in `dropped` when given).
std::string Normalise(std::string_view text, size_t* dropped = nullptr);

// The text split into paragraphs: blocks separated by an empty line; a block whose first line is "[speaker]"
// takes that speaker (the rest of that line is dropped; longer speakers are cut and counted in `cut` when
// given); a line holding only "_" is an empty line. With `marked`, the text comes from a marked block and its
// escapes are taken back. Expects normalised text.
std::vector<Paragraph> ReadParagraphs(std::string_view text, bool marked, size_t* cut = nullptr);

// What a paste of clipboard text does.
struct Paste
{
    enum class Kind { Nothing, Text, Paragraphs };
    Kind kind = Kind::Nothing;
    std::string text;                  // Kind::Text: inserted at the caret
    std::vector<Paragraph> paragraphs; // Kind::Paragraphs: inserted after the current paragraph
    size_t bytes = 0;                  // size of the clipboard text
    size_t dropped = 0;                // control characters left out
    size_t speakersCut = 0;            // speakers cut to the longest speaker id

    // Large enough that the author is asked first.
    bool IsLarge() const { return bytes > kAskAboveBytes || paragraphs.size() > kAskAboveParagraphs; }
};

// Ctrl+V: text with a "#BEGIN#" marker becomes paragraphs (the block runs to "#END#", or to the end when there is
// none); other text is inserted at the caret.
Paste ReadPaste(std::string_view clipboard);
// Ctrl+Shift+V: always paragraphs; only what lies between "#BEGIN#" and "#END#" when the text holds both.
Paste ReadPasteAsParagraphs(std::string_view clipboard);

// Pasted text made fit for a speaker id: its first line, cut to the longest speaker id.
std::string SpeakerFromText(std::string_view text);

} // namespace WriterClipboard
