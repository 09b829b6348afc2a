#pragma once
// What the story player needs of the interactive menu, not built yet: until it exists no menu shows.
struct InteractiveMenuRuntime
{
    static InteractiveMenuRuntime* Get()
    {
        static InteractiveMenuRuntime runtime;
        return &runtime;
    }
    static bool Exists() { return false; }
    static void Destroy() {}
    void Close() {}
};
