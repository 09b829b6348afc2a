/*
 * Passes a text request to the listeners synchronously, then trims the answer they wrote; a
 * counter marks requests still running.
 */
#include "engine/graphics/tesUserInputNotifier.h"

namespace {
tesUserInputNotifier* g_notifier = nullptr;
int g_openRequests = 0;
} // namespace

// Continuation bytes never start a character.
void tesUserInputNotifier::LimitToCharacters(std::string& text, uint32_t characters)
{
    if (characters == 0) return;
    uint32_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // With a limit of 2, "aéb" is cut at byte 3: é takes two bytes but counts once.
        if (count++ == characters) {
            text.resize(i);
            return;
        }
    }
}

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
    // A counter, not a flag, so a request made inside another leaves the outer one open when it
    // ends.
    ++g_openRequests;
    Get()->NotifyAll(&Observer::OnUserInputRequest, request);
    --g_openRequests;
    LimitToCharacters(*request.Answer, request.MaxLength);
}

bool tesUserInputNotifier::IsRequestOpen() { return g_openRequests > 0; }
