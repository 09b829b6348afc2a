/*
 * Lets the player or a script supply what the story does next. The text entry action builds a
 * request from its fields, hands it over together with a local string for the answer, and then
 * either stores that string in a variable or renames a cast member with it. The script action
 * passes its code to the held script engine and logs an error when the run fails. In both, Load,
 * Save and the inspector rows work on the same fields that Execute reads.
 */
#include "story/actions/tesActTextEntry.h"

#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropMessage.h"
#include "engine/graphics/tesUserInputNotifier.h"
#include "engine/script/ASVariant.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActSetVariable.h"
#include "story/model/tesStoryManager.h"

#include <climits>
#include <cstdlib>


void tesActTextEntry::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    set->AddString("Message", &m_message, &tesAction::OnPropertyEdited, this);
    // Rebuilds the rows on a change, because the response decides whether an actor or a variable
    // is asked for below.
    set->AddEnum("Response action", &m_response, &tesAction::OnPropertyEditedRebuild, this)
        ->AddChoice("Store in game variable")
        ->AddChoice("Rename actor");
    if (m_response == RenameActor) {
        hcPropStringEnum* actor = set->AddStringEnum("Actor", &m_actor);
        actor->SetReadOnly(true);
        tesStoryManager* story = tesStoryManager::Get();
        // No story manager is treated like an empty cast, so both end in the message that there
        // are no actors.
        const std::vector<std::string> ids =
            story != nullptr ? story->GetCastManager().GetMemberIds() : std::vector<std::string>();
        for (const std::string& id : ids) actor->AddChoice(id);
        if (ids.empty()) set->AddProperty(new tesPropMessage("There are no actors available", 2, 4));
    } else {
        set->AddString("Variable name", &m_variable, &tesAction::OnPropertyEdited, this);
    }
    set->AddTitle("Options");
    set->AddString("Default value", &m_default);
    set->AddInt("Max length", &m_maxLength, 0, INT32_MAX);
    set->AddBool("Allow empty", &m_allowEmpty);
}

bool tesActTextEntry::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    m_variable = xml->GetString("variable");
    m_actor = xml->GetString("actor");
    m_message = xml->GetString("message");
    m_default = xml->GetString("default");
    m_allowEmpty = xml->GetBool("allow-empty", false);
    // Read wide and saturated: a negative or overlong number must not wrap.
    const long long length = std::strtoll(xml->GetString("max-length", "0").c_str(), nullptr, 10);
    // Brings the number into the range that the inspector row allows: "-5" becomes 0 and
    // "3000000000" becomes 2147483647. Text that is not a number has already been read as 0.
    m_maxLength = length < 0 ? 0 : length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
    // Storing in a variable is the default for any other text, which is why Save writes "output"
    // only for the rename.
    m_response = xml->GetString("output") == "actor" ? RenameActor : StoreInVariable;
    return true;
}

bool tesActTextEntry::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // Variable and actor are both written whatever the response is, so switching the response
    // later finds the other target still there.
    xml->SetString("variable", m_variable);
    xml->SetString("actor", m_actor);
    xml->SetString("message", m_message);
    xml->SetString("default", m_default);
    xml->SetString("allow-empty", m_allowEmpty ? "true" : "false");
    // The member can be set directly, so a negative length is turned into 0 here as well as in
    // Load.
    xml->SetInt("max-length", m_maxLength < 0 ? 0 : m_maxLength);
    if (m_response == RenameActor) xml->SetString("output", "actor");
    return true;
}

void tesActTextEntry::Execute()
{
    // Checked before the prompt, so the player is not asked for an answer that has nowhere to go.
    if (m_response != RenameActor && m_variable.empty()) {
        ReportFailure("Variable name is undefined");
        return;
    }
    // The request only points at this local string, so the answer must be complete when
    // RequestInput returns. It stays empty if nothing writes to it.
    std::string answer;
    UserInputRequest request;
    request.Message = m_message;
    request.DefaultText = m_default;
    request.AllowEmpty = m_allowEmpty ? 1 : 0;
    // The clamp must come before the cast: -1 taken as unsigned would become 4294967295.
    request.MaxLength = m_maxLength < 0 ? 0u : static_cast<uint32_t>(m_maxLength);
    request.Answer = &answer;
    tesUserInputNotifier::RequestInput(request);

    if (m_response != RenameActor) {
        // Stored whether or not the story plays.
        if (ASVariant* target = StoryVariables::Get(m_variable, true)) target->SetString(answer);
        return;
    }
    tesStoryManager* story = tesStoryManager::Get();
    // An empty answer that may not be empty (nobody answered) keeps the actor's name.
    if (story != nullptr && answer.empty() && !m_allowEmpty) {
        // Although nothing is renamed, an actor that does not exist is still reported, so a wrong
        // id shows up without an answer.
        if (story->GetCastManager().FindMember(m_actor) == nullptr) ReportFailure("Unable to rename actor");
        return;
    }
    // An empty answer gets this far only when m_allowEmpty is on, and is then passed on as the new
    // name.
    if (story == nullptr || !story->GetCastManager().RenameMember(m_actor, answer)) ReportFailure("Unable to rename actor");
}

std::string tesActTextEntry::GetSummary() const
{
    return "Prompt \"#LINE[" + m_message + "]#END\" and store reply in#ICON:Variable##LINE[" + m_variable + "]#END";
}

// ---------------------------------------------------------------------------------------------------------


void tesActExecuteScript::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    set->AddLongString("Code", &m_code, &tesAction::OnPropertyEdited, this);
    set->AddString("Comment", &m_comment, &tesAction::OnPropertyEdited, this);
}

bool tesActExecuteScript::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // The code is kept under the name "string"; Save must use the same name or the script is lost
    // on reloading.
    m_code = xml->GetString("string");
    m_comment = xml->GetString("comment");
    return true;
}

bool tesActExecuteScript::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    xml->SetString("string", m_code);
    xml->SetString("comment", m_comment);
    return true;
}

void tesActExecuteScript::Execute()
{
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    // An inactive engine ends the action without running the code and without logging an error.
    if (!holder->IsActive()) return;
    // The code may jump, start a thread or load a game, which can delete this action: the display name is
    // taken first, and nothing of the action is touched after the run.
    const std::string name = GetDisplayName();
    // A nonzero result means success. After a failed run only the local name is used, since the
    // action itself may be gone.
    if (holder->GetEngine()->Execute(m_code) != 0) return;
    LogError(hcDebug::Get(), "Error: Action failed (%s): %s", name.c_str(), "Failed to evaluate expression");
}
