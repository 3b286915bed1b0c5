// Page texts on their way to the host: every host reads them with an XML 1.0 parser, which rejects a
// whole document for one character XML 1.0 does not allow (a C0 control other than tab, line feed
// and carriage return, U+FFFE, U+FFFF), raw or written as a character reference.
#pragma once

#include <string>

namespace zivo::applet {

// Replaces each character XML 1.0 does not allow with U+FFFD; in an XML text (`isXml`) also each
// character reference that names one (or a surrogate, or no character at all). True when anything
// was replaced. The text must be valid UTF-8.
bool MakeXml10Safe(std::string& text, bool isXml);

}  // namespace zivo::applet
