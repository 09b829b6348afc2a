/*
 * Turns the events of a run into JSON objects and writes each as one line. The event methods build
 * their object with Quote for every text, then hand it to WriteLine, which either queues it while
 * lines are held or writes and flushes it. Quote escapes line breaks, so an object cannot spread
 * over two lines. Without an open file, events are dropped.
 */
#include "runner/Transcript.h"

#include <cstdint>

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the bytes there are not one.
size_t Utf8SequenceLength(const std::string& text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t min = 0, code = 0;
    if (lead < 0x80) return 1;
    // The lead byte gives the length, its own payload bits and the smallest code point that needs
    // this length. For C3 A9 the code starts as 3, and the loop makes it (3 << 6) | 0x29 = 0xE9,
    // which is above the minimum of 0x80.
    if ((lead & 0xE0) == 0xC0) length = 2, min = 0x80, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) length = 3, min = 0x800, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) length = 4, min = 0x10000, code = lead & 0x07;
    else return 0;
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms, codes past the Unicode range and surrogates, though their bits are
    // well formed: C0 AF would give 0x2F, below 0x80, and ED A0 80 would give 0xD800.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

} // namespace

Transcript::~Transcript()
{
    if (m_file) std::fclose(m_file);
}

bool Transcript::Open(const std::string& path)
{
    if (m_file) std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "wb");
    return m_file != nullptr;
}

std::string Transcript::Quote(const std::string& text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Skips a single byte, so that a valid character right after a broken sequence is
            // kept: E2 82 41 becomes two replacement characters and then "A".
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        ++i;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                out += escaped;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
    return out;
}

void Transcript::WriteLine(const std::string& line)
{
    if (!m_file) return;
    // Release clears m_holding before it writes the held lines through here; otherwise they would
    // be queued again.
    if (m_holding) {
        m_held.push_back(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fputc('\n', m_file);
    // A run that is killed (a time-out in a test) still leaves every line it reached.
    std::fflush(m_file);
}

void Transcript::Page(const std::string& page, const std::string& chapter, uint32_t uid)
{
    WriteLine("{\"event\":\"page\",\"page\":" + Quote(page) + ",\"chapter\":" + Quote(chapter) +
              ",\"uid\":" + std::to_string(uid) + "}");
}

void Transcript::Say(const std::string& speaker, const std::string& text, const std::string& background,
                     const std::vector<TranscriptActor>& actors)
{
    std::string line = "{\"event\":\"say\",\"speaker\":" + Quote(speaker) + ",\"text\":" + Quote(text) +
                       ",\"background\":" + Quote(background) + ",\"actors\":[";
    for (size_t i = 0; i < actors.size(); ++i) {
        if (i > 0) line += ',';
        line += "{\"id\":" + Quote(actors[i].id) + ",\"state\":" + Quote(actors[i].state) + "}";
    }
    WriteLine(line + "]}");
}

void Transcript::Menu(const std::vector<std::string>& options, int chosen)
{
    std::string line = "{\"event\":\"menu\",\"options\":[";
    for (size_t i = 0; i < options.size(); ++i) {
        // An empty list gives "options":[], and chosen is written as it comes, without a check
        // against the list.
        if (i > 0) line += ',';
        line += Quote(options[i]);
    }
    WriteLine(line + "],\"chosen\":" + std::to_string(chosen) + "}");
}

void Transcript::Input(const std::string& prompt, const std::string& answer)
{
    WriteLine("{\"event\":\"input\",\"prompt\":" + Quote(prompt) + ",\"answer\":" + Quote(answer) + "}");
}

void Transcript::Error(const std::string& text) { WriteLine("{\"event\":\"error\",\"text\":" + Quote(text) + "}"); }

void Transcript::End(const std::string& reason, const std::vector<std::pair<std::string, std::string>>& variables)
{
    std::string line = "{\"event\":\"end\",\"reason\":" + Quote(reason) + ",\"variables\":{";
    for (size_t i = 0; i < variables.size(); ++i) {
        if (i > 0) line += ',';
        // Names become keys of one object and values stay strings, so a variable holding 5 is
        // written as "5".
        line += Quote(variables[i].first) + ":" + Quote(variables[i].second);
    }
    WriteLine(line + "}}");
}
