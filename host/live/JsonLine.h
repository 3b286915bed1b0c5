// One JSON object written on one line, members in the order they are added.
#pragma once

#include <string>

namespace zivo::host {

std::string jsonQuoted(const std::string& text);

class JsonLine {
public:
    JsonLine& add(const std::string& name, const std::string& value);
    JsonLine& add(const std::string& name, const char* value);
    JsonLine& add(const std::string& name, long long value);
    JsonLine& add(const std::string& name, int value) { return add(name, static_cast<long long>(value)); }
    JsonLine& add(const std::string& name, double value);
    JsonLine& add(const std::string& name, bool value);
    JsonLine& addNull(const std::string& name);
    // `json` must already be JSON text.
    JsonLine& addRaw(const std::string& name, const std::string& json);

    // Appends the members of `other` after these.
    JsonLine& append(const JsonLine& other);

    std::string str() const { return "{" + mBody + "}"; }

private:
    void key(const std::string& name);
    std::string mBody;
};

}  // namespace zivo::host
