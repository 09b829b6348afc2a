#pragma once
// A small JSON reader for tests that check what a program wrote (the runner's transcripts): one value per
// call, objects keep their keys in file order.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class JsonValue
{
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    // Defined where JsonValue is complete: the members' pairs hold a JsonValue, and a special member made inline
    // here would need the pair's type before the class is finished (clang with libstdc++ refuses it).
    JsonValue();
    ~JsonValue();
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;

    // Parses one whole JSON text; false (and `error`) when it is not valid JSON.
    static bool Parse(const std::string& text, JsonValue& value, std::string* error = nullptr);

    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    bool Has(const std::string& key) const;
    // The member's value, or a null value when there is none.
    const JsonValue& operator[](const std::string& key) const;
    const JsonValue& operator[](size_t index) const;
    size_t Size() const { return type == Type::Array ? items.size() : members.size(); }
    // The string of a string value ("" for other types).
    const std::string& Str() const { return string; }
};

} // namespace testsupport
