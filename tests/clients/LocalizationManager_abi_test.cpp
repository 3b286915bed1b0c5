// The localization client through the exported class of the built libzivo.so: an applet's message
// manager initialised from a command line, the stand-in host as localization service.
#include "clients/LocalizationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "frame/AppletMessageManager.h"
#include "support/StandInHost.h"

namespace zivo::test {
namespace {

// The request for one fully qualified key, as the service receives it.
std::string requestFor(const std::string& key, const std::string& path = "/Apps/Foo/resource/Dictionary",
                       const std::string& appletID = "A") {
    // The arguments are joined in without escaping, so a caller that expects special characters
    // must pass them already escaped.
    return "<?xml version=\"1.0\"?><localize><appletID>" + appletID +
           "</appletID><appletVersion>1.0</appletVersion><path>" + path + "</path><localizeData><data>" + key +
           "</data></localizeData></localize>";
}

class LocalizationAbi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.loaded()) << host.loadError();
        initializeManager(manager, "/Apps/Foo");
        // Clears what initialization may have sent, so that the tests can count localization
        // requests from zero.
        host.reset();
    }

    void initializeManager(AppletMessageManager& target, const std::string& appletDIR, const std::string& id = "A") {
        host::AppletIdentity identity;
        identity.appletID = id;
        identity.appletVersion = "1.0";
        identity.appletInstanceID = "a-1";
        identity.appletDIR = appletDIR;
        InitializationStructure record = StandInHost::callbackRecord();
        ASSERT_TRUE(target.initialize(host::buildCommandLine(identity).c_str(), &record));
    }

    // Sets the reply to later requests for any key. The text goes into the XML as it is and must
    // already be escaped.
    void answer(const std::string& text) {
        host.setReply("LocalizeData", "<reply><localizedData><data>" + text + "</data></localizedData></reply>");
    }

    // Collects the full request documents, not bare keys, so that callers compare them with
    // requestFor(). A message without a document still counts, as an empty string.
    std::vector<std::string> requestedKeys() const {
        std::vector<std::string> keys;
        for (const RecordedMessage& m : host.messagesNamed("LocalizeData"))
            keys.push_back(m.fields.xmlData.value_or(""));
        return keys;
    }

    StandInHost host;
    AppletMessageManager manager;
    LocalizationManager localization{&manager};
};

TEST_F(LocalizationAbi, KeysAreParsedPrefixedAndAskedOfTheService) {
    struct Case {
        const char* text;
        const char* askedKey;  // fully qualified; nullptr: nothing is asked
        const char* result;    // the service answers nothing
    };
    // The first "=" splits key from default, so "a=b=c" asks for a and falls back to "b=c". Spaces
    // leave the key, a leading "=" makes the whole text both key and default, and a key that
    // already has the full prefix is not prefixed again. A key made of spaces alone ends up empty
    // and is not asked for.
    const std::vector<Case> cases = {
        {"Hello World=Hello, world", "$$$/KOVA/Foo/HelloWorld", "Hello, world"},
        {"Greeting", "$$$/KOVA/Foo/Greeting", "Greeting"},
        {"=x", "$$$/KOVA/Foo/=x", "=x"},
        {"a=b=c", "$$$/KOVA/Foo/a", "b=c"},
        {"Key=", "$$$/KOVA/Foo/Key", ""},
        {"$$$/KOVA/Foo/Known=k", "$$$/KOVA/Foo/Known", "k"},
        {"m=1 {|x=y}", "$$$/KOVA/Foo/m", "1 {|x=y}"},
        {"Hi {|name=Bob} there", nullptr, "Hi {|name=Bob} there"},
        {"   =x", nullptr, "   =x"},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The client keeps its cache from case to case, and the host reset does not touch it. A
        // new case therefore needs a key of its own, or no request would be sent.
        host.reset();
        EXPECT_EQ(localization.LocalizeString(c.text), c.result);
        const std::vector<RecordedMessage> sent = host.messages();
        // Without a key there must be no traffic at all, so the request fields below are not
        // looked at.
        if (!c.askedKey) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].fields.message, "LocalizeData");
        EXPECT_EQ(sent[0].fields.targetType, "Applet");
        EXPECT_EQ(sent[0].fields.targetID, "LocManager_CoreExt");
        EXPECT_EQ(sent[0].fields.targetVersion, "1.0");
        EXPECT_EQ(sent[0].fields.sourceID, "A");
        EXPECT_EQ(sent[0].fields.isAsync, 0);
        EXPECT_EQ(sent[0].fields.xmlData, requestFor(c.askedKey));
    }
}

TEST_F(LocalizationAbi, AnswersAreCachedUntilReset) {
    answer("Bonjour");
    EXPECT_EQ(localization.LocalizeString("Hello World=Hello"), "Bonjour");
    // The cached answer also wins over the different default given here.
    EXPECT_EQ(localization.LocalizeString("HelloWorld=Other"), "Bonjour");  // the same key once spaces go
    EXPECT_EQ(requestedKeys().size(), 1u);

    // An empty answer caches the default, so the key is not asked again either.
    host.reset();
    EXPECT_EQ(localization.LocalizeString("Missing=Fallback"), "Fallback");
    EXPECT_EQ(localization.LocalizeString("Missing=Fallback"), "Fallback");
    EXPECT_EQ(requestedKeys().size(), 1u);

    // Emptying the client's cache makes the same key go to the service again. The new answer has
    // to be set after the host reset, which would discard it.
    localization.Reset();
    host.reset();
    answer("Salut");
    EXPECT_EQ(localization.LocalizeString("Hello World=Hello"), "Salut");
    EXPECT_EQ(requestedKeys().size(), 1u);
}

TEST_F(LocalizationAbi, PrefixAndDictionaryFolderFollowTheApplet) {
    struct Case {
        const char* appletDIR;
        const char* prefix;  // "" leaves the prefix to be derived
        const char* folder;
        const char* askedKey;
        const char* path;
    };
    // The derived prefix uses the last folder of the applet directory, with or without a trailing
    // slash. The dictionary folder is taken relative to the applet's resource folder, and an empty
    // setting means "Dictionary". A prefix that was set replaces the derived one and leaves the
    // path alone.
    const std::vector<Case> cases = {
        {"/Apps/Foo/", "", "", "$$$/KOVA/Foo/K", "/Apps/Foo/resource/Dictionary"},
        {"/Apps/Foo", "", "Strings/de", "$$$/KOVA/Foo/K", "/Apps/Foo/resource/Strings/de"},
        {"/Apps/Foo", "$$$/Mine/", "", "$$$/Mine/K", "/Apps/Foo/resource/Dictionary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appletDIR);
        AppletMessageManager applet;
        initializeManager(applet, c.appletDIR);
        // Initializing another manager can send messages too, so they are cleared before the
        // lookup under test.
        host.reset();
        LocalizationManager cut(&applet);
        cut.SetKeyPrefix(c.prefix);
        cut.SetDictionaryFolderPath(c.folder);
        cut.LocalizeString("K");
        EXPECT_EQ(requestedKeys(), std::vector<std::string>{requestFor(c.askedKey, c.path)});
    }
}

TEST_F(LocalizationAbi, RequestTextsAreEscapedAndRepliesRead) {
    AppletMessageManager applet;
    // The applet ID comes from the command line and has to survive that path unescaped, to be
    // escaped once in the request.
    initializeManager(applet, "/Apps/Foo", "A&<B>");
    host.reset();
    LocalizationManager cut(&applet);
    cut.LocalizeString("K&<x>");
    EXPECT_EQ(requestedKeys(),
              std::vector<std::string>{
                  requestFor("$$$/KOVA/Foo/K&amp;&lt;x&gt;", "/Apps/Foo/resource/Dictionary", "A&amp;&lt;B&gt;")});

    struct Case {
        const char* reply;
        const char* text;
    };
    // The same key is asked four times and follows each new reply, so this call does not answer
    // from the cache. Entities in the reply are decoded, and a reply without data, one that is not
    // XML and an empty one all give an empty text.
    for (const Case& c : {Case{"<r><localizedData><data>Oui &amp; non</data></localizedData></r>", "Oui & non"},
                          Case{"<r><localizedData/></r>", ""}, Case{"not xml", ""}, Case{"", ""}}) {
        SCOPED_TRACE(c.reply);
        host.setReply("LocalizeData", c.reply);
        EXPECT_EQ(localization.getLocalizedString("$$$/KOVA/Foo/K", "/d"), c.text);
    }
    EXPECT_EQ(localization.getLocalizedString("", "/d"), "");
}

TEST_F(LocalizationAbi, WithoutManagerTextsComeBackUnchanged) {
    LocalizationManager cut(nullptr);
    // Without a manager the text is not split, so the key part stays in the result instead of just
    // the default.
    EXPECT_EQ(cut.LocalizeString("Hello World=Hello"), "Hello World=Hello");
    EXPECT_EQ(cut.getLocalizedString("$$$/KOVA/Foo/K", "/d"), "");
    // Placeholders are still filled, in the unsplit text: "x={0}" becomes "x=1".
    EXPECT_EQ(cut.LocalizeString("x={0}", std::vector<std::string>{"1"}), "x=1");
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(LocalizationAbi, PlaceholdersAreFilledInOnePass) {
    struct Case {
        const char* text;
        std::vector<std::string> arguments;
        const char* result;
    };
    // Each text has its own key letter because defaults are cached per key. An index past the
    // arguments, a leading zero, an empty or non-numeric index and a number too large for an
    // integer type leave the placeholder as written.
    const std::vector<Case> cases = {
        {"x={0} of {1}", {"3", "5"}, "3 of 5"},
        {"y={0}{0}", {"a"}, "aa"},
        {"z={1}-{0}", {"a", "b"}, "b-a"},
        {"w={0}{1}", {"{1}", "b"}, "{1}b"},  // an argument is not searched again
        {"v={0}1}", {"{", "X"}, "{1}"},      // nor what it forms with the text after it
        {"u={2} {01} {} {x}", {"a", "b"}, "{2} {01} {} {x}"},
        {"t={0}", {}, "{0}"},
        {"s={99999999999999999999}", {"a"}, "{99999999999999999999}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(localization.LocalizeString(c.text, c.arguments), c.result);
    }
    // The pointer overload takes its arguments up to the closing nullptr, which has to be passed.
    EXPECT_EQ(localization.LocalizeString("x={0} of {1}", "3", "5", nullptr), "3 of 5");
    EXPECT_EQ(localization.LocalizeString("w={0}{1}", "{1}", "b", nullptr), "{1}b");
    // A null first argument already ends the list, so there is nothing to fill in for index 0.
    EXPECT_EQ(localization.LocalizeString("r={0}", static_cast<const char*>(nullptr), nullptr), "{0}");
    // Fills one index at all its places and leaves other placeholders for later calls.
    EXPECT_EQ(LocalizationManager::replacePlaceholderInString("{1}+{1}={2}", "x", 1), "x+x={2}");
}

}  // namespace
}  // namespace zivo::test
