#pragma once
// Carries requests for a line of text input (the text-entry action, scripts) to whoever can ask the player:
// the editor's scene view answers with a modal dialog. A request returns when every listener has returned.
#include "engine/core/hcObservable.h"

#include <cstdint>
#include <string>

// One copy goes to each listener. The requester points Answer at its own text, set empty beforehand; the
// listener that asks the player fills it before returning. A request without Answer is ignored.
struct UserInputRequest
{
    std::string Message;
    std::string DefaultText;
    uint8_t AllowEmpty = 0;
    // The most characters (not bytes) the answer may have; 0 means no limit.
    uint32_t MaxLength = 0;
    std::string* Answer = nullptr;
};

class tesUserInputNotifier;

template <>
class hcObserver<tesUserInputNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnUserInputRequest(UserInputRequest request) { (void)request; }
};

class tesUserInputNotifier : public hcObservable<tesUserInputNotifier>
{
public:
    static tesUserInputNotifier* Get();
    static void Destroy();

    // Tells every listener; an answer longer than MaxLength characters is cut at a character boundary.
    // Nothing is asked when the request has no Answer.
    static void RequestInput(const UserInputRequest& request);
    // True while a request waits for its answer: the story then only draws, nothing of it runs.
    static bool IsRequestOpen();
    // Keeps the first `characters` UTF-8 characters of the text (0: all of them).
    static void LimitToCharacters(std::string& text, uint32_t characters);
};
