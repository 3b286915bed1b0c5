// Display texts for an applet's localization keys. Each key it has not seen costs one synchronous
// request to the host's localization service ("LocManager_CoreExt"); the answer, or the key's default
// text when there is none, is cached until Reset. Keys are written "Key=Default text"; display texts
// may hold placeholders "{0}", "{1}", … filled from arguments.
//
// Not guarded: one thread per manager.
#pragma once

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

#include "ZivoExport.h"

class AppletMessageManager;

// An applet's display texts, asked of the host's localization service and cached per key.
class ZIVO_EXPORT LocalizationManager {
public:
    // The manager is not owned and may be null: then only cached keys are localized.
    explicit LocalizationManager(AppletMessageManager* messageManager);
    ~LocalizationManager();

    // Joined to the applet's resource folder; "" means "Dictionary".
    void SetDictionaryFolderPath(const std::string& folder);
    // Prefix of fully qualified keys; "" means "$$$/KOVA/<applet folder name>/".
    void SetKeyPrefix(const std::string& prefix);
    void Reset();

    // The service's text for a fully qualified key, "" when it has none (or there is no manager).
    std::string getLocalizedString(const std::string& key, const std::string& dictionaryPath);

    // The display text of "Key=Default" (or of "Key", its own default); texts that are no key, such
    // as "Hi {|name=Bob}", come back unchanged.
    std::string LocalizeString(const std::string& text);
    // The display text with "{0}" filled by the first argument, "{1}" by the next, and so on, in one
    // pass: an argument is never searched for placeholders itself. (A braced list of one text would
    // pick the null-terminated form below; the compiler reports the missing null.)
    std::string LocalizeString(const std::string& text, const std::vector<std::string>& arguments);
    // As above, with the arguments ending at the first null.
    std::string LocalizeString(const std::string& text, va_list arguments, const char* firstArgument);
    std::string LocalizeString(const std::string& text, const char* firstArgument, ...) __attribute__((sentinel));

    // Every "{index}" of the text replaced by the value.
    static std::string replacePlaceholderInString(const std::string& text, const std::string& value, int index);

private:
    std::string dictionaryPath();
    const std::string& keyPrefix();

    AppletMessageManager* mMessageManager;
    std::map<std::string, std::string> mDictionary;  // key without spaces or prefix -> display text
    std::string mDictionaryFolderPath;
    std::string mKeyPrefix;
};
