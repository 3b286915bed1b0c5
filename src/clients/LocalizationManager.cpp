#include "clients/LocalizationManager.h"

#include <string_view>

#include "frame/AppletMessageManager.h"
#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLParser2.h"

using zivo::utils::Guarded;

namespace {

constexpr const char* kServiceID = "LocManager_CoreExt";
constexpr const char* kServiceVersion = "1.0";
constexpr const char* kDefaultDictionaryFolder = "Dictionary";
constexpr const char* kPrefixStart = "$$$/KOVA/";

struct ParsedKey {
    bool isKey = false;
    std::string key;  // spaces removed
    std::string defaultText;
};

// "Key=Default" or "Key"; a "=" inside "{|…}" belongs to markup, not to a key.
ParsedKey ParseKey(const std::string& text) {
    ParsedKey parsed;
    const std::size_t equals = text.find('=');
    const bool splits = equals != std::string::npos && equals != 0;
    const std::size_t markup = text.find("{|");
    if (markup != std::string::npos && equals != std::string::npos) {
        const std::size_t markupEnd = text.find('}', markup + 2);
        if (markupEnd != std::string::npos && equals > markup && equals < markupEnd) return parsed;
    }
    const std::string_view key = splits ? std::string_view(text).substr(0, equals) : std::string_view(text);
    parsed.defaultText = splits ? text.substr(equals + 1) : text;
    for (char c : key) {
        if (c != ' ') parsed.key += c;
    }
    parsed.isKey = !parsed.key.empty();
    return parsed;
}

// "{n}" with n written as decimal without leading zeros; the index, or -1.
long PlaceholderAt(const std::string& text, std::size_t open, std::size_t& end) {
    std::size_t digit = open + 1;
    long index = 0;
    while (digit < text.size() && text[digit] >= '0' && text[digit] <= '9' && digit - open <= 9) {
        index = index * 10 + (text[digit] - '0');
        ++digit;
    }
    const std::size_t digits = digit - open - 1;
    if (digits == 0 || digit >= text.size() || text[digit] != '}') return -1;
    if (digits > 1 && text[open + 1] == '0') return -1;
    end = digit + 1;
    return index;
}

std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& arguments) {
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        std::size_t end = 0;
        const long index = PlaceholderAt(text, open, end);
        if (index < 0 || static_cast<std::size_t>(index) >= arguments.size()) continue;
        result.append(text, copied, open - copied);
        result += arguments[static_cast<std::size_t>(index)];
        copied = end;
        open = end - 1;
    }
    result.append(text, copied, std::string::npos);
    return result;
}

std::vector<std::string> CollectArguments(va_list arguments, const char* firstArgument) {
    std::vector<std::string> collected;
    for (const char* argument = firstArgument; argument; argument = va_arg(arguments, const char*)) {
        collected.emplace_back(argument);
    }
    return collected;
}

}  // namespace

LocalizationManager::LocalizationManager(AppletMessageManager* messageManager) : mMessageManager(messageManager) {}

LocalizationManager::~LocalizationManager() = default;

void LocalizationManager::SetDictionaryFolderPath(const std::string& folder) {
    Guarded(false, [&] {
        mDictionaryFolderPath = folder;
        return true;
    });
}

void LocalizationManager::SetKeyPrefix(const std::string& prefix) {
    Guarded(false, [&] {
        mKeyPrefix = prefix;
        return true;
    });
}

void LocalizationManager::Reset() { mDictionary.clear(); }

std::string LocalizationManager::getLocalizedString(const std::string& key, const std::string& dictionaryPath) {
    return Guarded(std::string(), [&] {
        if (key.empty()) return key;
        if (!mMessageManager) return std::string();
        NorvUtils::XMLParser2 request;
        NorvUtils::XMLNodePtr root = nullptr;
        NorvUtils::XMLNodePtr data = nullptr;
        if (!request.initWithXMLString("<localize/>") || !request.getRootNode(root) ||
            !request.addChildToNode("appletID", mMessageManager->mAppletID, root) ||
            !request.addChildToNode("appletVersion", mMessageManager->mAppletVersion, root) ||
            !request.addChildToNode("path", dictionaryPath, root) ||
            !request.addChildToNode("localizeData", "", root, data) || !request.addChildToNode("data", key, data)) {
            return std::string();
        }
        std::string text;
        if (!request.getXMLString(text)) return std::string();

        const std::string reply =
            mMessageManager->sendSyncMessageToApplet(kServiceID, kServiceVersion, "LocalizeData", text);
        NorvUtils::XMLParser2 answer;
        std::string localized;
        if (!answer.initWithXMLString(reply) || !answer.stringValueForXQuery("//localizedData/data", localized)) {
            return std::string();
        }
        return localized;
    });
}

std::string LocalizationManager::dictionaryPath() {
    if (mDictionaryFolderPath.empty()) mDictionaryFolderPath = kDefaultDictionaryFolder;
    std::string path = mMessageManager->getResourceDir();
    NorvUtils::FileUtils::AppendPath(path, mDictionaryFolderPath);
    return path;
}

const std::string& LocalizationManager::keyPrefix() {
    if (mKeyPrefix.empty()) {
        // The applet folder's own name; "/Apps/Foo/" names "Foo" just as "/Apps/Foo" does.
        std::string_view folder = mMessageManager->mAppletDIR;
        while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
        const std::size_t slash = folder.rfind('/');
        if (slash != std::string_view::npos) folder.remove_prefix(slash + 1);
        mKeyPrefix = std::string(kPrefixStart).append(folder).append("/");
    }
    return mKeyPrefix;
}

std::string LocalizationManager::LocalizeString(const std::string& text) {
    return Guarded(std::string(), [&] {
        if (text.empty()) return text;
        const ParsedKey parsed = ParseKey(text);
        if (!parsed.isKey) return text;
        if (auto cached = mDictionary.find(parsed.key); cached != mDictionary.end()) return cached->second;
        if (!mMessageManager) return text;

        const std::string path = dictionaryPath();
        const std::string& prefix = keyPrefix();
        const std::string qualified = parsed.key.starts_with(prefix) ? parsed.key : prefix + parsed.key;
        std::string localized = getLocalizedString(qualified, path);
        if (localized.empty()) localized = parsed.defaultText;
        return mDictionary[parsed.key] = std::move(localized);
    });
}

std::string LocalizationManager::LocalizeString(const std::string& text, const std::vector<std::string>& arguments) {
    return Guarded(std::string(), [&] { return FillPlaceholders(LocalizeString(text), arguments); });
}

std::string LocalizationManager::LocalizeString(const std::string& text, va_list arguments, const char* firstArgument) {
    return Guarded(std::string(), [&] { return LocalizeString(text, CollectArguments(arguments, firstArgument)); });
}

std::string LocalizationManager::LocalizeString(const std::string& text, const char* firstArgument, ...) {
    va_list arguments;
    va_start(arguments, firstArgument);
    std::string result = LocalizeString(text, arguments, firstArgument);
    va_end(arguments);
    return result;
}

std::string LocalizationManager::replacePlaceholderInString(const std::string& text, const std::string& value,
                                                            int index) {
    return Guarded(std::string(), [&] {
        std::string result = text;
        StringUtils::Replace(result, "{" + std::to_string(index) + "}", value);
        return result;
    });
}
