// Bitmap font descriptions: the font is read, written back, and a text with markup tags (from the input's
// first line) is laid out with it, wrapped, trimmed and drawn.
#include "FuzzSupport.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "engine/text/hcBitmapFont.h"
#include "engine/text/hcBitmapText.h"
#include "engine/text/hcSmartText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::InitDevice()) return 0;
    const std::string input = fuzz::AsText(data, size);
    // The first line feed splits the input: "Hi", a line feed and "<Font/>" give the text "Hi" and
    // the library body "<Font/>". Without a line feed the whole input is the library and a fixed
    // text with size and colour tags is used.
    const size_t line = input.find('\n');
    const std::string text = line == std::string::npos ? "Text [size=2]AV[/] [#FF0000]x" : input.substr(0, line);
    hcXML library;
    if (!library.ParseBody("Resources", line == std::string::npos ? input : input.substr(line + 1))) return 0;
    hcAssetManager* assets = hcAssetManager::Get();
    assets->SetRootFolder(fuzz::ScratchFolder());
    assets->AddDefinitions(&library, "fuzz.tml", true, 0, 0);
    std::vector<std::string> fonts;
    assets->EnumerateAssets("Font", fonts);
    {
        // The inner block ends the frame, and so presents it, before the asset manager that
        // supplied the fonts is destroyed.
        fuzz::Frame frame;
        for (const std::string& name : fonts) {
            auto* font = static_cast<hcBitmapFont*>(assets->GetFont(name));
            if (font == nullptr) continue;
            hcXML saved("Font");
            font->Save(&saved);
            hcBitmapText bitmap(font, "b");
            bitmap.SetWrap(true);
            bitmap.SetSize({120, 40});
            bitmap.SetText(text, true);
            bitmap.Render();
            // This object finds its font by name instead of taking the pointer, and gets its text
            // before its size, the reverse of the bitmap text above.
            hcSmartText smart(nullptr, "s");
            if (smart.LoadFont(name, 0)) {
                smart.SetText(text, true);
                smart.SetSize({80, 30});
                smart.Update(0.1f);
                smart.Render();
            }
        }
    }
    // Drops the definitions this input added, so the next one starts with its own library only.
    hcAssetManager::Destroy();
    return 0;
}
