// Regular-expression search and replace (Boost.Regex, Perl syntax). The engine throws on an invalid
// pattern and on a search it gives up on as too complex; both end here as "no match".
#include <boost/regex.hpp>

#include "utils/strings/StringUtils.h"

namespace StringUtils {

namespace {

boost::regex Compile(const std::string& pattern, bool caseSensitive) {
    boost::regex::flag_type flags = boost::regex::perl;
    if (!caseSensitive) flags |= boost::regex::icase;
    return boost::regex(pattern, flags);
}

}  // namespace

bool MatchRegularExpression(const std::string& pattern, const std::string& text, bool caseSensitive) {
    try {
        return boost::regex_search(text, Compile(pattern, caseSensitive));
    } catch (...) {
        return false;
    }
}

std::string ReplaceRegularExpression(const std::string& pattern, const std::string& text,
                                     const std::string& replacement, bool caseSensitive) {
    try {
        const boost::regex expression = Compile(NativeToUTF8(pattern), caseSensitive);
        return UTF8ToNative(boost::regex_replace(NativeToUTF8(text), expression, NativeToUTF8(replacement)));
    } catch (...) {
        return {};
    }
}

}  // namespace StringUtils
