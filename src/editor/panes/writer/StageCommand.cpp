/*
 * Turns a bracketed line of dialogue into a story action in two steps. Parse works on the text
 * alone and fills a Command; MakeAction then looks up the command's names in the open story and
 * either allocates the action or returns null with a reason. Parse checks only the form, so a
 * command it accepts can still be refused by MakeAction. Nothing is kept here between calls.
 */
#include "editor/panes/writer/StageCommand.h"

#include "engine/core/Conversions.h"
#include "engine/scene/hcStateObject.h"
#include "story/actions/tesActActor.h"
#include "story/actions/tesActActorBase.h"
#include "story/actions/tesActChangeState.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"

namespace stage_command {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

bool Parse(const std::string& text, Command& command)
{
    const std::string t = Trim(text);
    if (t.empty() || t[0] != '[') return false;
    const size_t close = t.find(']');
    const size_t lineFeed = t.find('\n');
    // The closing bracket has to stand on the first line: "[enter", a line feed and "Alice]" stay
    // ordinary text.
    if (close == std::string::npos || (lineFeed != std::string::npos && lineFeed < close)) return false;
    const std::string inner = t.substr(1, close - 1);
    const size_t space = inner.find_first_of(" \t");
    std::string word = space == std::string::npos ? inner : inner.substr(0, space);
    const std::string argument = Trim(space == std::string::npos ? inner : inner.substr(space + 1));
    while (!word.empty() && IsSpace(word.back())) word.pop_back();
    ToLowerInPlace(word);
    // The returns above leave `command` untouched; from here on it is overwritten, even if the
    // missing arrow below gives false. Its fields mean something only after true.
    command = Command();
    command.rest = Trim(t.substr(close + 1));
    // The keywords are tried before the arrow, in any letter case, so "[Enter -> open]" is an
    // Enter with the actor "-> open", not a change of state.
    if (word == "enter" || word == "withdraw") {
        command.kind = word == "enter" ? Command::Kind::Enter : Command::Kind::Withdraw;
        command.actor = argument;
        return true;
    }
    const size_t arrow = inner.find("->");
    if (arrow == std::string::npos) return false;
    command.kind = Command::Kind::ChangeState;
    command.object = Trim(inner.substr(0, arrow));
    command.state = Trim(inner.substr(arrow + 2));
    return true;
}

tesAction* MakeAction(const Command& command, std::string& problem)
{
    problem.clear();
    tesStoryManager* story = tesStoryManager::Get();
    if (story == nullptr) {
        problem = "No story is open";
        return nullptr;
    }
    switch (command.kind) {
    case Command::Kind::Enter:
        if (story->GetCastManager().FindMember(command.actor) == nullptr) {
            problem = command.actor + " is not in the cast";
            return nullptr;
        }
        if (tesActActorBase::FindActorOnStage(command.actor) != nullptr) {
            problem = command.actor + " is already on the stage";
            return nullptr;
        }
        return new tesActActorEnter(command.actor);
    case Command::Kind::Withdraw:
        // The stage alone decides here; the cast is consulted only to choose the message.
        if (tesActActorBase::FindActorOnStage(command.actor) == nullptr) {
            problem = story->GetCastManager().FindMember(command.actor) == nullptr
                          ? command.actor + " is not in the cast"
                          : command.actor + " is not on the stage";
            return nullptr;
        }
        return new tesActActorLeave(command.actor);
    case Command::Kind::ChangeState: break;
    }
    // An actor on stage goes before a scene object of the same name, and a scene is needed only
    // when no actor matches. The action gets "Actor: Alice" for an actor but plain "Door" for a
    // scene object.
    const tesObject* object = tesActActorBase::FindActorOnStage(command.object);
    std::string objectName = "Actor: " + command.object;
    if (object == nullptr) {
        tesScene* scene = story->GetCurrentScene();
        if (scene == nullptr) {
            problem = "No scene is being edited";
            return nullptr;
        }
        object = scene->FindObject(command.object);
        objectName = command.object;
        if (object == nullptr) {
            problem = "\"" + command.object + "\" is not in the scene";
            return nullptr;
        }
    }
    // The kind is tested before the engine object is converted. An object of another kind leaves
    // null here and gets the same message as an unknown state.
    hcStateObject* states =
        object->IsKindOf("StateObject") ? hcStateObject::FromObject(object->GetEngineObject()) : nullptr;
    if (states == nullptr || !states->HasState(command.state)) {
        problem = "\"" + command.object + "\" has no state \"" + command.state + "\"";
        return nullptr;
    }
    return new tesActChangeState(objectName, command.state);
}

} // namespace stage_command
