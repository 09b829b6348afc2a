#include "runner/TextEntryPrompt.h"

#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcOverlayRenderer.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/text/hcSystemText.h"
#include "runner/RunnerApplication.h"
#include "runner/RunnerWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

size_t CountCharacters(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// A frame at most every 1/60 s while the reader types.
constexpr int kFrameMs = 16;

} // namespace

// ---- The field --------------------------------------------------------------------------------------------

TextEntryField::TextEntryField(const UserInputRequest& request)
    : m_text(request.DefaultText), m_maxLength(request.MaxLength), m_allowEmpty(request.AllowEmpty != 0)
{
    tesUserInputNotifier::LimitToCharacters(m_text, m_maxLength);
}

void TextEntryField::Insert(const std::string& typed)
{
    size_t length = CountCharacters(m_text);
    for (size_t i = 0; i < typed.size();) {
        size_t end = i + 1;
        while (end < typed.size() && !StartsCharacter(typed[end])) ++end;
        if (m_maxLength > 0 && length >= m_maxLength) return;
        // Control characters never come as typed text; they are not taken if they do.
        if (static_cast<unsigned char>(typed[i]) >= 0x20 && typed[i] != 0x7F) {
            m_text.append(typed, i, end - i);
            ++length;
        }
        i = end;
    }
}

void TextEntryField::Backspace()
{
    if (m_text.empty()) return;
    size_t start = m_text.size() - 1;
    while (start > 0 && !StartsCharacter(m_text[start])) --start;
    m_text.resize(start);
}

// ---- What is drawn --------------------------------------------------------------------------------------------

// A dark band across the middle of the canvas with the prompt above a light entry box that shows the text and
// a caret. Laid out in canvas units and placed like the scene root, so that it scales with the letterboxed
// canvas.
class TextEntryPrompt::Overlay
{
public:
    explicit Overlay(const std::string& prompt)
    {
        m_root = std::make_unique<hcContainer>(nullptr, "Text entry");
        m_prompt = MakeText("Prompt", hcColor(1, 1, 1, 1));
        m_entry = MakeText("Entry", hcColor(0.1f, 0.1f, 0.1f, 1));
        if (m_prompt != nullptr) m_prompt->SetText(prompt, true);
    }

    void Paint(RunnerApplication& app, const std::string& text)
    {
        hcContainer* scene = app.GetSceneRoot();
        gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
        if (scene == nullptr || device == nullptr) return;
        const float scale = scene->GetScale();
        const Vector2 origin = scene->GetPosition();
        const Vector2 canvas = scene->GetSize();
        // The band and the box in canvas units.
        const float margin = std::max(8.0f, canvas.x * 0.05f);
        const float textHeight = std::clamp(canvas.y * 0.06f, 12.0f, 40.0f);
        const Vector2 band(margin, canvas.y / 2 - textHeight * 2.2f), bandSize(canvas.x - 2 * margin, textHeight * 4.4f);
        const Vector2 box(band.x + textHeight * 0.5f, canvas.y / 2 + textHeight * 0.1f);
        const Vector2 boxSize(bandSize.x - textHeight, textHeight * 1.5f);
        auto pixels = [&](const Vector2& p) { return Vector2(origin.x + p.x * scale, origin.y + p.y * scale); };
        auto extent = [&](const Vector2& s) { return Vector2(s.x * scale, s.y * scale); };

        hcOverlayRenderer batch;
        batch.Begin(device, 12);
        batch.AddFilledRect(pixels(band), extent(bandSize), hcColor(0.08f, 0.08f, 0.12f, 0.88f));
        batch.AddFilledRect(pixels(box), extent(boxSize), hcColor(0.95f, 0.95f, 0.95f, 1));
        batch.FlushInScene();

        m_root->SetPosition(origin);
        m_root->SetScale(scale);
        // The system font is 48 points (64 pixels) high at scale 1.
        const float textScale = textHeight / 64.0f;
        if (m_prompt != nullptr) Place(m_prompt, Vector2(box.x, band.y + textHeight * 0.5f), textScale);
        if (m_entry != nullptr) {
            m_entry->SetText(text + "|", true);
            Place(m_entry, Vector2(box.x + textHeight * 0.2f, box.y + textHeight * 0.2f), textScale);
        }
        m_root->Update(0);
        m_root->Render();
    }

private:
    hcSystemText* MakeText(const char* name, const hcColor& color)
    {
        auto* text = dynamic_cast<hcSystemText*>(CreateObjectByTag("SystemText"));
        if (text == nullptr) return nullptr;
        text->SetName(name);
        text->SetFontFace("DejaVu Sans");
        text->SetColor(color);
        m_root->AddChild(text);
        return text;
    }

    static void Place(hcSystemText* text, const Vector2& position, float scale)
    {
        text->SetPosition(position);
        text->SetScale(scale);
    }

    std::unique_ptr<hcContainer> m_root;
    hcSystemText* m_prompt = nullptr;
    hcSystemText* m_entry = nullptr;
};

// ---- The request ----------------------------------------------------------------------------------------------

TextEntryPrompt::TextEntryPrompt(SDL_Window* window, RunnerApplication& app) : m_window(window), m_app(app)
{
    tesUserInputNotifier::Get()->AddObserver(this);
}

TextEntryPrompt::~TextEntryPrompt() { tesUserInputNotifier::Get()->RemoveObserver(this); }

void TextEntryPrompt::OnUserInputRequest(UserInputRequest request)
{
    if (request.Answer == nullptr) return;
    TextEntryField field(request);
    Overlay overlay(request.Message);
    m_app.SetOverlayPainter([&] { overlay.Paint(m_app, field.GetText()); });
    SDL_StartTextInput();
    m_app.ForceRedraw();
    std::string answer;
    bool open = true;
    while (open) {
        SDL_Event event;
        while (open && SDL_PollEvent(&event)) open = Handle(event, field, answer);
        if (!open) break;
        // Audio and video go on and the picture is kept; the story stands still while the request is open.
        m_app.WaitingFrame();
        SDL_WaitEventTimeout(nullptr, kFrameMs);
    }
    m_app.SetOverlayPainter(nullptr);
    m_app.ForceRedraw();
    *request.Answer = answer;
}

bool TextEntryPrompt::Handle(const SDL_Event& event, TextEntryField& field, std::string& answer)
{
    switch (event.type) {
    case SDL_QUIT:
        // The window's own loop ends the game once the request has returned.
        SDL_PushEvent(const_cast<SDL_Event*>(&event));
        answer.clear();
        return false;
    case SDL_WINDOWEVENT:
        HandleWindowChange(m_window, m_app, event.window);
        return true;
    case SDL_TEXTINPUT:
        field.Insert(event.text.text);
        m_app.ForceRedraw();
        return true;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!field.CanConfirm()) return true;
            answer = field.GetText();
            return false;
        case SDLK_ESCAPE:
            if (!field.CanLeaveEmpty()) return true;
            answer.clear();
            return false;
        case SDLK_BACKSPACE:
            field.Backspace();
            m_app.ForceRedraw();
            return true;
        default:
            return true;
        }
    default:
        // Clicks and other keys belong to the request, not to the story.
        return true;
    }
}
