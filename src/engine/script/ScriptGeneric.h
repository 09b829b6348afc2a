#pragma once
// Calls a plain function "R f(Self*, A...)" that a script type registers as a method through the script engine's
// generic interface. The engine's native call path for this platform clears several hundred bytes of argument
// buffers and classifies every argument on each call, which is most of what a cheap member costs; the generic
// path hands the arguments over where they lie. Arguments are values (numbers, flags, enumerations) or
// references ("in" and "out" references, texts); handles are not taken, because the generic interface releases a
// handle argument itself where a native function is expected to. A result is a value, a reference or a new
// handle whose reference passes to the script, as with the native convention.
#include <angelscript.h>

#include <cstdint>
#include <type_traits>
#include <utility>

namespace script_generic {

template <class T>
T Argument(AngelScript::asIScriptGeneric* generic, AngelScript::asUINT index)
{
    static_assert(!std::is_pointer_v<T>, "handle arguments keep the native convention");
    if constexpr (std::is_reference_v<T>)
        return *static_cast<std::remove_reference_t<T>*>(generic->GetArgAddress(index));
    else {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "values are numbers, flags or enumerations");
        return *static_cast<T*>(generic->GetAddressOfArg(index));
    }
}

template <class R>
void Return(AngelScript::asIScriptGeneric* generic, R&& result)
{
    using T = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R>)
        generic->SetReturnAddress(const_cast<T*>(&result));
    else if constexpr (std::is_pointer_v<T>)
        generic->SetReturnAddress(result);
    else if constexpr (std::is_same_v<T, bool>)
        generic->SetReturnByte(result ? 1 : 0);
    else if constexpr (std::is_same_v<T, float>)
        generic->SetReturnFloat(result);
    else if constexpr (std::is_same_v<T, double>)
        generic->SetReturnDouble(result);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        static_assert(sizeof(T) == 4, "whole numbers are 32 bits");
        generic->SetReturnDWord(static_cast<AngelScript::asDWORD>(result));
    } else
        // A value type (a vector, a colour, a text): the engine copies it into place.
        generic->SetReturnObject(const_cast<T*>(&result));
}

template <auto Function>
struct Call;

template <class R, class Self, class... A, R (*Function)(Self*, A...)>
struct Call<Function>
{
    static void Run(AngelScript::asIScriptGeneric* generic)
    {
        Self* self = static_cast<Self*>(generic->GetObject());
        Invoke(generic, self, std::index_sequence_for<A...>());
    }

    template <size_t... I>
    static void Invoke(AngelScript::asIScriptGeneric* generic, Self* self, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
            Function(self, Argument<A>(generic, I)...);
        else
            Return<R>(generic, Function(self, Argument<A>(generic, I)...));
    }
};

} // namespace script_generic

// The generic form of a method function, registered with asCALL_GENERIC.
template <auto Function>
void Generic(AngelScript::asIScriptGeneric* generic)
{
    script_generic::Call<Function>::Run(generic);
}
