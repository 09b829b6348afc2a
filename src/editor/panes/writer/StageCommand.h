#pragma once
// Stage commands written as dialogue: "[enter Alice]" brings a cast member on stage, "[withdraw Alice]" takes
// her off, "[Door -> open]" or "[Alice -> happy]" switches the state of a scene object or of an actor. Reading
// the text is separate from making the action, which depends on the cast and the scene being edited.
#include <string>

class tesAction;

namespace stage_command {

struct Command
{
    enum class Kind { Enter, Withdraw, ChangeState };
    Kind kind = Kind::Enter;
    // Enter and withdraw: the cast id.
    std::string actor;
    // Change of state: the object's (or actor's) name and the state.
    std::string object;
    std::string state;
    // What follows the closing bracket, trimmed (kept as a dialogue of its own).
    std::string rest;
};

// Reads a paragraph's text (UTF-8); false when it is not written as a stage command.
bool Parse(const std::string& text, Command& command);

// The action for the command in the story's current state; null, with the reason for the author in
// `problem`, when the cast member, actor, object or state does not exist.
tesAction* MakeAction(const Command& command, std::string& problem);

} // namespace stage_command
