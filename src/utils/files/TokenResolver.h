// Bracketed path tokens ("[Library]/fonts/x"): NorvUtils::TokenResolver expands the tokens it knows
// inside a path text and caches every value it computes for its own lifetime. Values may themselves
// hold tokens; a step budget stops a token whose value holds itself. Not for sharing between threads.
#pragma once

#include <map>
#include <string>

#include "ZivoExport.h"

namespace NorvUtils {

// Expands the bracketed tokens of path texts, caching every value it computes.
class ZIVO_EXPORT TokenResolver {
public:
    // reserved is kept but has no effect.
    TokenResolver(bool reserved, char openChar, char closeChar);

    // Stores the value, its own tokens resolved, replacing an earlier value of the name.
    void AddTokenValue(const std::string& name, const std::string& value);

    // value = the cached value, else the computed one (which may still hold tokens; the cache keeps it
    // resolved). False when the name is neither cached nor built in.
    bool GetTokenValue(const std::string& name, std::string& value);

    // The text with every known token replaced; unknown tokens stay as they are.
    std::string ResolveToken(const std::string& text);

    // The built-in tokens: the machine's folders ("ProgramFiles", "Library", "Common", ...), the console
    // user's folders ("UserHome", "UserDocuments", ...) and "Temp". value is set to "" first.
    bool ComputeTokenValue(const std::string& name, std::string& value);

private:
    std::map<std::string, std::string> mTokenValues;
    char mOpenChar;
    char mCloseChar;
    [[maybe_unused]] bool mReserved;
};

namespace FileUtils {
// result = the text with its "[...]" tokens resolved by a fresh resolver; true when that is not empty.
ZIVO_EXPORT bool ResolveToken(const std::string& text, std::string& result, bool reserved = false);
}  // namespace FileUtils

}  // namespace NorvUtils
