// The HTML view applet driven through the C ABI by the stand-in host, with recording controllers
// behind its views.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/RecordingHtmlViewController.h"
#include "support/StandInHost.h"

namespace zivo::test {

inline constexpr const char* kAppletID = "ZIVO";
inline constexpr const char* kAppletVersion = "2.0";
inline constexpr const char* kAppletInstanceID = "zi-1";

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host::AppletIdentity identity;
        identity.appletID = kAppletID;
        identity.appletVersion = kAppletVersion;
        identity.appletInstanceID = kAppletInstanceID;
        ASSERT_TRUE(host.initialize(identity));
        host.reset();
    }
    void TearDown() override { host.finalize(""); }

    // A message of the owning applet to this one.
    static MessageFields fromOwner(const std::string& name, const std::string& xmlData) {
        MessageFields fields = makeMessage(name, xmlData, "Applet");
        fields.targetID = kAppletID;
        fields.sourceID = "Owner";
        fields.sourceVersion = "3.1";
        fields.sourceInstanceID = "owner-7";
        return fields;
    }

    static std::string viewPayload(const std::string& instanceID, const std::string& extra = "") {
        return "<data><instanceID>" + instanceID +
               "</instanceID><parentViewPtr>0x1234</parentViewPtr>"
               "<initURL>http://start.test/</initURL><callbackMessageName>ViewEvent</callbackMessageName>" +
               extra + "</data>";
    }

    std::string command(const std::string& name, const std::string& xmlData) {
        return host.send(fromOwner(name, xmlData)).reply;
    }

    std::string createView(const std::string& instanceID, const std::string& extra = "") {
        return command("CreateView", viewPayload(instanceID, extra));
    }

    StandInHost host;
    RecordingControllerFactory views;
};

}  // namespace zivo::test
