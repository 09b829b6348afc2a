#pragma once
// The process-wide instance of a change notifier: created empty by the first Get, deleted by Destroy; a
// later Get makes a new, empty one.
template <class T>
class tesNotifierInstance
{
public:
    static T* Get()
    {
        if (s_instance == nullptr) s_instance = new T();
        return s_instance;
    }
    static void Destroy()
    {
        T* instance = s_instance;
        s_instance = nullptr;
        delete instance;
    }
    static bool Exists() { return s_instance != nullptr; }

private:
    static inline T* s_instance = nullptr;
};
