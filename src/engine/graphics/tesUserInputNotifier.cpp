#include "engine/graphics/tesUserInputNotifier.h"

namespace {
tesUserInputNotifier* g_notifier = nullptr;

// Keeps the first `characters` UTF-8 characters; continuation bytes never start a character.
void CutToCharacters(std::string& text, uint32_t characters)
{
    uint32_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count++ == characters) {
            text.resize(i);
            return;
        }
    }
}
} // namespace

tesUserInputNotifier* tesUserInputNotifier::Get()
{
    if (g_notifier == nullptr) g_notifier = new tesUserInputNotifier();
    return g_notifier;
}

void tesUserInputNotifier::Destroy()
{
    delete g_notifier;
    g_notifier = nullptr;
}

void tesUserInputNotifier::RequestInput(const UserInputRequest& request)
{
    if (request.Answer == nullptr) return;
    Get()->NotifyAll(&Observer::OnUserInputRequest, request);
    if (request.MaxLength > 0) CutToCharacters(*request.Answer, request.MaxLength);
}
