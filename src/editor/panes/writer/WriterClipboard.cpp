#include "editor/panes/writer/WriterClipboard.h"

#include "engine/core/Conversions.h"
#include "engine/core/CutUtf8.h"

namespace WriterClipboard {

namespace {

constexpr std::string_view kSpace = " \t\n\r";
constexpr std::string_view kBegin = "#BEGIN#";
constexpr std::string_view kEnd = "#END#";

std::string_view TrimRight(std::string_view text)
{
    const size_t last = text.find_last_not_of(kSpace);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The body of a marked block: white space before the first speaker line goes, and after the last text only the
// line ends the writer put there, so that a text ending in spaces or tabs keeps them.
std::string_view TrimMarked(std::string_view body)
{
    const size_t first = body.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::string_view();
    body.remove_prefix(first);
    const size_t last = body.find_last_not_of('\n');
    return body.substr(0, last + 1);
}

// Calls `line` for every line of the text (split at LF, the last one possibly empty).
template<class Function> void ForEachLine(std::string_view text, Function&& line)
{
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            line(text.substr(start));
            return;
        }
        line(text.substr(start, lf - start));
        start = lf + 1;
    }
}

// A text line as the marked block writes it.
void AppendEscapedLine(std::string& out, std::string_view line)
{
    if (line.empty()) {
        out += '_';
        return;
    }
    if (line[0] == '[' || line[0] == '#' || line[0] == '_') out += '_';
    out += line;
}

// A line holding a single "_" and nothing else but spaces or tabs stands for an empty line.
bool IsUnderscoreLine(std::string_view line)
{
    return !line.empty() && line[0] == '_' && line.find_first_not_of(" \t", 1) == std::string_view::npos;
}

// The block's lines with underscore lines emptied and, in a marked block, the escaping "_" taken off.
std::string DecodeLines(std::string_view block, bool marked)
{
    std::string out;
    out.reserve(block.size());
    bool first = true;
    ForEachLine(block, [&](std::string_view line) {
        if (!first) out += '\n';
        first = false;
        if (IsUnderscoreLine(line)) return;
        if (marked && !line.empty() && line[0] == '_') line.remove_prefix(1);
        out += line;
    });
    return out;
}

// Where the block after "#BEGIN#" ends: the first "#END#" that starts a line (a text line beginning with "#" is
// escaped, so only the end marker does), else the first "#END#" anywhere; npos when there is none.
size_t FindEnd(std::string_view body)
{
    for (size_t at = body.find(kEnd); at != std::string_view::npos; at = body.find(kEnd, at + 1)) {
        if (at == 0 || body[at - 1] == '\n') return at;
    }
    return body.find(kEnd);
}

// A speaker written on one line.
std::string OneLine(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

} // namespace

std::string WriteMarkedBlock(const std::vector<Paragraph>& paragraphs)
{
    size_t size = kBegin.size() + kEnd.size() + 1;
    for (const Paragraph& paragraph : paragraphs) size += paragraph.caption.size() + paragraph.text.size() + 8;
    std::string out;
    out.reserve(size + size / 16);
    out += kBegin;
    out += '\n';
    for (const Paragraph& paragraph : paragraphs) {
        // Always a speaker line, so that a first text line in brackets is never read as a speaker.
        out += '[';
        if (paragraph.captionShown) out += OneLine(paragraph.caption);
        out += "]\n";
        if (!paragraph.text.empty()) {
            bool first = true;
            ForEachLine(paragraph.text, [&](std::string_view line) {
                if (!first) out += '\n';
                first = false;
                AppendEscapedLine(out, line);
            });
            out += '\n';
        }
        out += '\n';
    }
    out += kEnd;
    return out;
}

std::string WriteUnformatted(const std::vector<Paragraph>& paragraphs)
{
    std::string out;
    for (const Paragraph& paragraph : paragraphs) {
        if (paragraph.captionShown) {
            out += OneLine(paragraph.caption);
            out += '\n';
        }
        out += TrimRight(paragraph.text);
        out += "\n\n";
    }
    return out;
}

std::string Normalise(std::string_view text, size_t* dropped)
{
    size_t left = 0;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            // CR LF and LF CR are one line end, as is a lone CR.
            out += '\n';
            const char pair = c == '\r' ? '\n' : '\r';
            if (i + 1 < text.size() && text[i + 1] == pair) ++i;
        } else if (c == '\t' || (c >= 0x20 && c != 0x7f)) {
            // C1 controls (U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F") are dropped too.
            if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
                ++i;
                ++left;
                continue;
            }
            out += static_cast<char>(c);
        } else {
            ++left;
        }
    }
    if (dropped != nullptr) *dropped = left;
    return out;
}

std::vector<Paragraph> ReadParagraphs(std::string_view text, bool marked, size_t* cut)
{
    std::vector<Paragraph> paragraphs;
    size_t start = text.find_first_not_of(kSpace);
    while (start != std::string_view::npos) {
        // A block runs up to and including the first line feed of the next empty line.
        std::string_view block = text.substr(start);
        size_t next = std::string_view::npos;
        const size_t gap = text.find("\n\n", start);
        if (gap != std::string_view::npos) {
            block = text.substr(start, gap + 1 - start);
            next = gap + 1;
        }

        Paragraph paragraph;
        if (block[0] == '[') {
            size_t close = block.find(']');
            const size_t lf = block.find('\n');
            const size_t lineEnd = lf == std::string_view::npos ? block.size() : lf;
            if (close != std::string_view::npos && close < lineEnd) {
                // The writer's own speaker line ends with "]": the speaker runs up to that last one, so a speaker
                // holding "]" comes back whole. Elsewhere the first "]" closes it and the rest of the line is dropped.
                if (marked) {
                    const std::string_view line = TrimRight(block.substr(0, lineEnd));
                    if (line.back() == ']') close = line.size() - 1;
                }
                const std::string_view speaker = block.substr(1, close - 1);
                paragraph.caption = CutUtf8(std::string(speaker), kMaxSpeakerBytes);
                if (cut != nullptr && paragraph.caption.size() < speaker.size()) ++*cut;
                block = lf == std::string_view::npos ? std::string_view() : block.substr(lf + 1);
            }
        }
        // A marked block holds the text exactly, its last line ended by one line feed; other text is trimmed.
        if (marked) {
            if (!block.empty() && block.back() == '\n') block.remove_suffix(1);
        } else {
            block = TrimRight(block);
        }
        paragraph.text = DecodeLines(block, marked);
        paragraph.captionShown = !paragraph.caption.empty();
        paragraphs.push_back(std::move(paragraph));

        start = next == std::string_view::npos ? next : text.find_first_not_of(kSpace, next);
    }
    return paragraphs;
}

Paste ReadPaste(std::string_view clipboard)
{
    Paste paste;
    paste.bytes = clipboard.size();
    const std::string normal = Normalise(clipboard, &paste.dropped);
    const std::string_view text = TrimView(normal);
    const size_t begin = text.find(kBegin);
    if (begin == std::string_view::npos) {
        if (text.empty()) return paste;
        paste.kind = Paste::Kind::Text;
        paste.text = text;
        return paste;
    }
    std::string_view body = text.substr(begin + kBegin.size());
    const size_t end = FindEnd(body);
    if (end != std::string_view::npos) body = body.substr(0, end);
    paste.paragraphs = ReadParagraphs(TrimMarked(body), true, &paste.speakersCut);
    if (!paste.paragraphs.empty()) paste.kind = Paste::Kind::Paragraphs;
    return paste;
}

Paste ReadPasteAsParagraphs(std::string_view clipboard)
{
    Paste paste;
    paste.bytes = clipboard.size();
    const std::string normal = Normalise(clipboard, &paste.dropped);
    std::string_view text = TrimView(normal);
    bool marked = false;
    const size_t begin = text.find(kBegin);
    if (begin != std::string_view::npos) {
        const std::string_view body = text.substr(begin + kBegin.size());
        const size_t end = FindEnd(body);
        if (end != std::string_view::npos) {
            text = TrimMarked(body.substr(0, end));
            marked = true;
        }
    }
    paste.paragraphs = ReadParagraphs(text, marked, &paste.speakersCut);
    if (!paste.paragraphs.empty()) paste.kind = Paste::Kind::Paragraphs;
    return paste;
}

std::string SpeakerFromText(std::string_view text)
{
    const std::string normal = Normalise(text);
    std::string_view line = TrimView(normal);
    const size_t lf = line.find('\n');
    if (lf != std::string_view::npos) line = TrimRight(line.substr(0, lf));
    return CutUtf8(std::string(line), kMaxSpeakerBytes);
}

} // namespace WriterClipboard
