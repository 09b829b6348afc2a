#pragma once
// The script type "Object" and the common members every object type of the script API carries. The kinds
// (Image, Text, Set, ...) are the same handle record reached through a cast: each registers its type and then
// calls RegisterObjectMembers with its own name, so the same declarations stand on every kind.
namespace AngelScript {
class asIScriptEngine;
}

// Registers "Object" (a reference type without factory: scripts receive handles, they cannot make them) and
// its common members.
void RegisterObjectScriptType(AngelScript::asIScriptEngine* engine);
// The 70 common registrations (addref, release, properties, colour, events, children, index, show and hide,
// destroy, persistence, text form and uid) on an already registered handle type.
void RegisterObjectMembers(AngelScript::asIScriptEngine* engine, const char* typeName);
