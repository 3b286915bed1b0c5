// Token expansion. The built-in tokens name the folders GetDirectoryPath uses (FHS and XDG): "Common"
// and "LibraryPreferences" are the shared data and configuration folders themselves rather than
// sub-folders of "Library", fonts live in "fonts", and the "User..." tokens name the console user's own
// folders. Lookups here only name folders, they never create them.
#include "utils/files/TokenResolver.h"

#include "utils/files/KnownFoldersLinux.h"

namespace NorvUtils {

namespace {

constexpr int kStepBudget = 30;

using zivo::utils::files::FolderDomain;
using zivo::utils::files::FolderKind;

bool Listed(FolderKind kind, FolderDomain domain, std::string& value, const char* suffix = "") {
    std::string folder;
    if (!zivo::utils::files::LookupKnownFolder(kind, domain, false, folder)) return false;
    value = folder + suffix;
    return true;
}

bool Fixed(std::string& value, const char* text) {
    value = text;
    return true;
}

}  // namespace

TokenResolver::TokenResolver(bool reserved, char openChar, char closeChar)
    : mOpenChar(openChar), mCloseChar(closeChar), mReserved(reserved) {}

void TokenResolver::AddTokenValue(const std::string& name, const std::string& value) {
    try {
        mTokenValues[name] = ResolveToken(value);
    } catch (...) {
    }
}

bool TokenResolver::GetTokenValue(const std::string& name, std::string& value) {
    try {
        const auto found = mTokenValues.find(name);
        if (found != mTokenValues.end()) {
            value = found->second;
            return true;
        }
        if (!ComputeTokenValue(name, value)) return false;
        AddTokenValue(name, value);
        return true;
    } catch (...) {
        return false;
    }
}

std::string TokenResolver::ResolveToken(const std::string& text) {
    try {
        std::string result = text;
        std::size_t close = result.find(mCloseChar);
        int budget = kStepBudget;
        while (close != std::string::npos) {
            std::size_t next = close + 1;
            const std::size_t open = close == 0 ? std::string::npos : result.rfind(mOpenChar, close - 1);
            if (open == std::string::npos) {
                budget = kStepBudget;
            } else {
                std::string value;
                if (GetTokenValue(result.substr(open + 1, close - open - 1), value)) {
                    result.replace(open, close - open + 1, value);
                    next = 0;  // the value may hold tokens of its own
                }
            }
            close = next > result.size() ? std::string::npos : result.find(mCloseChar, next);
            if (close == std::string::npos || budget == 1) break;
            --budget;
        }
        return result;
    } catch (...) {
        return text;
    }
}

bool TokenResolver::ComputeTokenValue(const std::string& name, std::string& value) {
    value.clear();
    try {
        if (name == "KestroCommon") return Fixed(value, "[Common]/Kestro");
        if (name == "KestroProgramFiles") return Fixed(value, "[ProgramFiles]");
        if (name == "Utilities") return Fixed(value, "[ProgramFiles]/Utilities");
        if (name == "FontsFolder") return Fixed(value, "[Library]/fonts");
        if (name == "Common") return Listed(FolderKind::ApplicationSupport, FolderDomain::Local, value);
        if (name == "ProgramFiles") return Listed(FolderKind::Applications, FolderDomain::Local, value);
        if (name == "SharedApplicationData") return Fixed(value, "[Common]");
        if (name == "SharedDocuments") return Listed(FolderKind::Users, FolderDomain::Local, value);
        if (name == "Library") return Listed(FolderKind::Library, FolderDomain::Local, value);
        if (name == "LibraryPreferences") return Listed(FolderKind::Preferences, FolderDomain::Local, value);
        if (name == "ScriptingAdditions") return Fixed(value, "[Library]/ScriptingAdditions");
        if (name == "InternetPlugins") return Fixed(value, "[Library]/Internet Plug-Ins");
        if (name == "ColorSyncProfiles") return Fixed(value, "[Library]/ColorSync");
        if (name == "UserInternetPlugins") {
            return Listed(FolderKind::Library, FolderDomain::User, value, "/Internet Plug-Ins");
        }
        if (name == "UserPreferences") return Listed(FolderKind::Preferences, FolderDomain::User, value);
        if (name == "UserCommon") return Listed(FolderKind::ApplicationSupport, FolderDomain::User, value);
        if (name == "UserDocuments") return Listed(FolderKind::Documents, FolderDomain::User, value);
        if (name == "UserHome") {
            value = zivo::utils::files::LookupUserHome();
            return !value.empty();
        }
        if (name == "Temp") return Fixed(value, "/tmp");
        return false;
    } catch (...) {
        value.clear();
        return false;
    }
}

namespace FileUtils {

bool ResolveToken(const std::string& text, std::string& result, bool reserved) {
    try {
        TokenResolver resolver(reserved, '[', ']');
        result = resolver.ResolveToken(text);
        return !result.empty();
    } catch (...) {
        return false;
    }
}

}  // namespace FileUtils

}  // namespace NorvUtils
