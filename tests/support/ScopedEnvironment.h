// Environment variables set or unset for a scope, and put back as they were at its end.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace zivo::test {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : mSaved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value) {
        save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        save(name);
        unsetenv(name.c_str());
    }

private:
    // Keeps the value only at the first change of a name: with A unset at first, set("A", "1") and
    // then set("A", "2") leave one saved nullopt, so the destructor unsets A instead of restoring
    // "1".
    void save(const std::string& name) {
        if (mSaved.count(name)) return;
        const char* value = std::getenv(name.c_str());
        mSaved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    // nullopt marks a variable that was absent, which is distinct from one present with empty
    // text.
    std::map<std::string, std::optional<std::string>> mSaved;
};

}  // namespace zivo::test
