#pragma once
// What a headless run saw, as JSON Lines (UTF-8, one object per line), in the order it happened: pages
// entered, dialogue lines shown, menus answered, texts typed, error log lines and, last, how the story ended.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct TranscriptActor
{
    std::string id;
    std::string state;
};

class Transcript
{
public:
    Transcript() = default;
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;
    ~Transcript();

    // Starts the file (replacing one that exists). False when it cannot be created.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }

    void Page(const std::string& page, const std::string& chapter, uint32_t uid);
    void Say(const std::string& speaker, const std::string& text, const std::string& background,
             const std::vector<TranscriptActor>& actors);
    void Menu(const std::vector<std::string>& options, int chosen);
    // A request for text and the answer the story got.
    void Input(const std::string& prompt, const std::string& answer);
    void Error(const std::string& text);
    // reason: "finished", "exit" or "stopped"; the global variables as text, in the order given.
    void End(const std::string& reason, const std::vector<std::pair<std::string, std::string>>& variables);

    // Lines written from Hold on wait until Release, which first writes what `ahead` writes and then the
    // held lines in order: an answer whose effects are written while it is given comes before them.
    void Hold() { m_holding = true; }
    template <class Ahead>
    void Release(Ahead ahead)
    {
        m_holding = false;
        ahead();
        std::vector<std::string> held;
        held.swap(m_held);
        for (const std::string& line : held) WriteLine(line);
    }

    // A JSON string literal of UTF-8 text; invalid bytes become U+FFFD so that every line stays valid UTF-8.
    static std::string Quote(const std::string& text);

private:
    void WriteLine(const std::string& line);

    FILE* m_file = nullptr;
    bool m_holding = false;
    std::vector<std::string> m_held;
};
