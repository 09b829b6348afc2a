#pragma once
// Test clips made at test time with the ffmpeg program: runs of solid colours, so that a decoded picture can
// be recognised by its colour alone.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace video_clips {

struct Colour
{
    const char* name; // ffmpeg colour name
    uint32_t rgb;     // 0xRRGGBB
};

inline const std::vector<Colour>& Sequence()
{
    static const std::vector<Colour> colours = {
        {"red", 0xFF0000}, {"lime", 0x00FF00}, {"blue", 0x0000FF}, {"white", 0xFFFFFF}};
    return colours;
}

// The process's own folder of clips, removed when the test program ends.
inline const std::filesystem::path& ClipFolder()
{
    struct Folder
    {
        Folder() : path(std::filesystem::temp_directory_path() / ("tessivo-video-" + std::to_string(::getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Folder folder;
    return folder.path;
}

inline std::string TempPath(const std::string& name) { return (ClipFolder() / name).string(); }

struct ClipRecipe
{
    std::string file;       // name in the temporary folder; the extension picks the container
    std::string codec = "mpeg4";
    int width = 64;
    int height = 48;
    int fps = 25;
    int framesPerColour = 5;
    bool sound = false;
    std::string audioCodec = "mp2";
    int audioChannels = 1;
};

// Makes the clip once per process and returns its path; empty when ffmpeg failed.
inline std::string MakeClip(const ClipRecipe& recipe)
{
    const std::string path = TempPath(recipe.file);
    if (std::filesystem::exists(path)) return path;
    const auto& colours = Sequence();
    const double seconds = static_cast<double>(recipe.framesPerColour) / recipe.fps;
    std::string graph;
    std::string inputs;
    for (size_t i = 0; i < colours.size(); ++i) {
        graph += "color=c=" + std::string(colours[i].name) + ":s=" + std::to_string(recipe.width) + "x" +
                 std::to_string(recipe.height) + ":r=" + std::to_string(recipe.fps) + ":d=" + std::to_string(seconds) +
                 "[c" + std::to_string(i) + "];";
        inputs += "[c" + std::to_string(i) + "]";
    }
    graph += inputs + "concat=n=" + std::to_string(colours.size()) + ":v=1:a=0[v]";
    std::string command = "ffmpeg -nostdin -loglevel error -y -filter_complex \"" + graph + "\"";
    if (recipe.sound) {
        const double total = seconds * static_cast<double>(colours.size());
        command += " -f lavfi -i \"sine=frequency=440:sample_rate=44100:duration=" + std::to_string(total) + "\"";
    }
    command += " -map \"[v]\"";
    if (recipe.sound)
        command += " -map 0:a -c:a " + recipe.audioCodec + " -ac " + std::to_string(recipe.audioChannels);
    command += " -c:v " + recipe.codec + " -q:v 2 -pix_fmt yuv420p \"" + path + "\"";
    if (std::system(command.c_str()) != 0) return {};
    return path;
}

// Clips joined into one file by copying their packets, timestamps made continuous: the second one's sound
// may differ from the first one's (stereo, then mono), as in recordings cut together.
inline std::string Concatenate(const std::string& name, const std::vector<std::string>& parts)
{
    const std::string list = TempPath(name + ".txt");
    {
        std::ofstream out(list);
        for (const std::string& part : parts) out << "file '" << part << "'\n";
    }
    const std::string path = TempPath(name);
    const std::string command = "ffmpeg -nostdin -loglevel error -y -f concat -safe 0 -i \"" + list +
                                "\" -c copy \"" + path + "\"";
    if (std::system(command.c_str()) != 0) return {};
    return path;
}

// Puts a sound file under a short run of red pictures; `sound` must already be in the temporary folder.
inline std::string MuxWithPictures(const std::string& name, const std::string& sound, double seconds)
{
    const std::string path = TempPath(name);
    const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i \"color=c=red:s=64x48:r=25:d=" +
                                std::to_string(seconds) + "\" -i \"" + sound +
                                "\" -map 0:v -map 1:a -c:v mpeg4 -c:a copy \"" + path + "\"";
    if (std::system(command.c_str()) != 0) return {};
    return path;
}

// A sound-only file.
inline std::string MakeSoundOnly()
{
    const std::string path = TempPath("tone.wav");
    if (std::filesystem::exists(path)) return path;
    const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i \"sine=frequency=440:duration=0.3\" \"" +
                                path + "\"";
    if (std::system(command.c_str()) != 0) return {};
    return path;
}

// Which of the sequence's colours a texel is nearest to (-1 when none is close).
inline int ColourIndex(uint32_t argb)
{
    const auto& colours = Sequence();
    for (size_t i = 0; i < colours.size(); ++i) {
        int distance = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int a = static_cast<int>((argb >> shift) & 0xFF);
            const int b = static_cast<int>((colours[i].rgb >> shift) & 0xFF);
            distance = std::max(distance, std::abs(a - b));
        }
        if (distance <= 24) return static_cast<int>(i);
    }
    return -1;
}

} // namespace video_clips
