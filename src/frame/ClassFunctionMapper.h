// A name-to-member-function table: the dispatch tables of the message managers.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace NorvUtils {

// Message names mapped to member functions of Class taking an Argument and returning a Result.
template <class Result, class Argument, class Class>
class ClassFunctionMapper {
public:
    // The member function an entry runs.
    using Function = Result (Class::*)(Argument);

    // One entry: the function and the object it runs on.
    struct ClassData {
        Function function = nullptr;  // the member function; null: the entry runs nothing
        Class* object = nullptr;      // null: run on whichever manager dispatches the message
    };

    // Inserting a name already present replaces its entry.
    void registerFunction(const std::string& name, Function function, Class* object = nullptr) {
        mFunctions[name] = ClassData{function, object};
    }

    // True when the name has an entry.
    bool contains(const std::string& name) const { return mFunctions.count(name) != 0; }
    // Removes every entry.
    void clear() { mFunctions.clear(); }

    // Runs an entry without an object pointer on the given object.
    bool CallFunction(const std::string& name, Argument argument, Result& output, Class& object) const {
        auto it = mFunctions.find(name);
        if (it == mFunctions.end() || it->second.object || !it->second.function) return false;
        output = (object.*(it->second.function))(argument);
        return true;
    }

    // Runs an entry that carries its own object.
    bool CallFunction(const std::string& name, Argument argument, Result& output) const {
        auto it = mFunctions.find(name);
        if (it == mFunctions.end() || !it->second.object || !it->second.function) return false;
        output = (it->second.object->*(it->second.function))(argument);
        return true;
    }

private:
    std::map<std::string, ClassData> mFunctions;
};

}  // namespace NorvUtils
