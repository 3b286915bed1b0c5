// The container client's requests as a host receives them: through the exported classes of the
// built libzivo.so and the stand-in host's callback record with its reply table.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "clients/ContainerClient.h"
#include "frame/ExternalGatewayBase.h"
#include "support/StandInHost.h"

namespace zivo::test {
namespace {

const ContainerClientInfo kInfo{"App", "1.0", "inst-1", "Cont", "AltCont", "2.0", ""};
const std::string kContainer = "<container/>";
// Caller texts go out unchanged, XML or not.
const std::string kCallerText = "caller <text> & \"ü\"";

// Results are compared as text, so that one table can hold requests that return a bool, a number,
// a string or nothing.
std::string flag(bool value) { return value ? "true" : "false"; }

// A default record's payload once the client has written its own identity into the receiver block.
template <typename Record>
std::string filled(Record record) {
    // A client that nobody has configured writes these values before it serializes the record, so
    // the expected payload needs them too. They must match the first three values of kInfo.
    record.actionReceiverClientInfo = {"App", "1.0", "inst-1"};
    return record.toXmlString();
}

using Call = std::function<std::string(ContainerClient&)>;

// One request with all that the tests expect of it. The same row runs against the registered host,
// a missing transport, an overriding transport and a failing one, so a new request needs only a
// new row. Names may repeat: ShowAlert stands twice, once for each receiver.
struct Row {
    const char* name;  // the message name, also naming the row
    Call call;         // the request, its result as text
    std::string payload;
    bool isAsync;
    bool mainThread;
    bool toAlternate;
    const char* reply;        // the host's answer
    // Output parameters are joined to the return value with a bar, as in "true|u|p" for
    // credentials that were read.
    std::string result;       // the request's result with that answer
    // This also pins what happens to an output that held "old" before: GetUserProfileXml clears it
    // and gives "false|", while GetConfigParams leaves it and gives "false|old".
    std::string unreachable;  // its result without a transport
    // Set where the request succeeds on the reply "true" and on no near miss of it. Rows without
    // it read their reply in another way and are skipped by the test of near misses.
    bool trueCheck;
};

// Builds the common kind of row: the host answers "true", the request then returns true, and
// without a transport it returns false. Requests that read their reply differently are written out
// in full in the table.
Row check(const char* name, Call call, std::string payload, bool isAsync, bool mainThread, bool toAlternate = false) {
    return {name, std::move(call), std::move(payload), isAsync, mainThread, toAlternate, "true", "true", "false", true};
}

// A true-check request on a fresh default record.
template <typename Record>
Call onRecord(bool (ContainerClient::*request)(Record&)) {
    // The record is made inside the lambda, because the request takes it by reference and may
    // write the receiver block. A shared record would carry one call's identity into the next.
    return [request](ContainerClient& client) {
        Record record;
        return flag((client.*request)(record));
    };
}

Call onAlert(bool (ContainerClient::*request)(AlertData&, const bool&), bool useAlternate) {
    // The captures are copies because the lambda is called long after this function has returned.
    return [=](ContainerClient& client) {
        AlertData record;
        return flag((client.*request)(record, useAlternate));
    };
}

// A true-check request without a record, or with the caller text.
Call plain(bool (ContainerClient::*request)()) {
    return [request](ContainerClient& client) { return flag((client.*request)()); };
}

// The parameter type also picks the overload: ShowFileOpenDialog exists with and without a text,
// and passing it here or to plain selects the one that is meant.
Call withText(bool (ContainerClient::*request)(const std::string&)) {
    return [request](ContainerClient& client) { return flag((client.*request)(kCallerText)); };
}

// The table is built on the first call and shared by all tests, so a row must not depend on the
// state of a fixture. Its lambdas capture no locals of this function, and its char pointers refer
// to string literals, so both stay valid after the return.
const std::vector<Row>& rows() {
    using CC = ContainerClient;
    // With false as the second argument, filling the receiver block is left to the client's
    // auto-fill setting. The value true is covered by the test of receiver blocks.
    const auto tray = [](CC& c) {
        TrayNotificationData d;
        return flag(c.showTrayNotification(d, false));
    };
    const auto openJump = [](CC& c) {
        LumoJumpUrlData d;
        return std::to_string(c.openLumoJumpUrl(d));
    };
    // The request returns nothing, so the result is empty with and without a transport, and only
    // the recorded message tells the two apart.
    const auto sanityCheck = [](CC& c) {
        c.doHostFileSanityCheckAndShowErrorIfAny(kCallerText);
        return std::string();
    };
    const auto removeIssueBar = [](CC& c) {
        c.removeHostFileIssueUIBar();
        return std::string();
    };
    const auto launchJump = [](CC& c) { return c.launchLumoJumpUrl(kCallerText); };
    // The output starts as "old" so that a cleared output can be told from an untouched one.
    const auto profile = [](CC& c) {
        std::string out = "old";
        const bool result = c.getProfileDataXml(out);
        return flag(result) + "|" + out;
    };
    // The credentials start as default values, so a failed call gives "false||" and a good reply
    // gives "true|u|p".
    const auto proxy = [](CC& c) {
        ProxyCredentials credentials;
        const bool result = c.getProxyCredentials(credentials);
        return flag(result) + "|" + credentials.userName + "|" + credentials.password;
    };
    const auto config = [](CC& c) {
        std::string out = "old";
        const bool result = c.getConfigParams(kCallerText, out);
        return flag(result) + "|" + out;
    };
    const char* const credentials =
        "<proxy-preferences><proxy-user>u</proxy-user><proxy-password>p</proxy-password></proxy-preferences>";
    // The bare ampersand makes this unfit as XML text, so the row also shows that the reply comes
    // back as it is, without parsing or unescaping.
    const char* const jumpUrl = "https://jump/?a=1&b=2";

    static const std::vector<Row> all = {
        // name, call, payload, async, main thread[, to the alternate receiver]
        check("ShowStatusBar", onRecord(&CC::showStatusBar), filled(StatusBarData()), true, false),
        check("HideStatusBar", plain(&CC::hideStatusBar), kContainer, true, false),
        check("ShowFileOpenDialog", plain(&CC::ShowFileOpenDialog), kContainer, true, true),
        check("ShowFileOpenDialogWithData", withText(&CC::ShowFileOpenDialog), kCallerText, true, true),
        check("ShowProxyDialog", plain(&CC::ShowProxyDialog), kContainer, true, false),
        check("ShowNavigationBar", plain(&CC::showNavigationBar), kContainer, true, false),
        check("ShowBottomBarWithClose", withText(&CC::showBottomBarWithClose), kCallerText, true, false),
        check("RemoveBottomBarWithClose", withText(&CC::removeBottomBarWithClose), kCallerText, true, false),
        check("HideNavigationBar", plain(&CC::hideNavigationBar), kContainer, true, false),
        check("UpdateDock", onRecord(&CC::updateDock), DockData().toXmlString(), true, false),
        check("PinNavigationTab", onRecord(&CC::pinNavigationTab), PinData().toXmlString(), true, false),
        check("ShowHeaderBar", onRecord(&CC::showHeaderBar), HeaderBarData().toXmlString(), true, false),
        check("HideHeaderBar", plain(&CC::hideHeaderBar), kContainer, true, false),
        check("ChangeNotificationIcon", onRecord(&CC::changeNotificationIcon), NotificationIconData().toXmlString(),
              true, false),
        check("ShowAlert", onAlert(&CC::showAlert, false), filled(AlertData()), false, false),
        check("ShowAlert", onAlert(&CC::showAlert, true), filled(AlertData()), false, false, true),
        check("ShowContinueOfflineBar", onRecord(&CC::ShowContinueOfflineBar), filled(AlertData()), false, false),
        check("ShowWaitingSpinner", plain(&CC::showWaitingSpinnerToUI), "", false, false),
        check("ShowAlertWithList", onRecord(&CC::showAlertWithList), filled(AlertWithListData()), true, false),
        check("ShowTrayNotification", tray, filled(TrayNotificationData()), true, false),
        check("EnableSignOut", plain(&CC::enableSignOut), kContainer, true, false),
        check("DisableSignOut", plain(&CC::disableSignOut), kContainer, true, false),
        check("EnableMainWindowToHide", plain(&CC::enableMainWindowToHide), kContainer, true, false),
        check("DisableMainWindowToHide", plain(&CC::disableMainWindowToHide), kContainer, true, false),
        {"OpenLumoJumpURL", openJump, LumoJumpUrlData().toXmlString(), false, false, false, "42", "42", "0", false},
        {"DoHostFileSanityCheckAndShowErrorIfAny", sanityCheck, kCallerText, true, false, false, "true", "", "", false},
        {"RemoveHostFileIssueUIBar", removeIssueBar, "", true, false, false, "true", "", "", false},
        {"LaunchLumoJumpURL", launchJump, kCallerText, false, false, false, jumpUrl, jumpUrl, "", false},
        check("OpenHelpLink", plain(&CC::openHelpLink), kContainer, true, false),
        check("EnableQuit", plain(&CC::enableQuit), kContainer, true, false, true),
        check("DisableQuit", plain(&CC::disableQuit), kContainer, true, false, true),
        check("EnablePreferences", plain(&CC::enablePreferences), kContainer, true, false),
        check("DisablePreferences", plain(&CC::disablePreferences), kContainer, true, false),
        {"GetUserProfileXml", profile, "", false, false, false, "<profile/>", "true|<profile/>", "false|", false},
        check("DoSelfUpdate", onRecord(&CC::doSelfUpdate), SelfUpdateData().toXmlString(), false, false),
        check("RestartTessel", plain(&CC::restartTessel), kContainer, true, false),
        {"GetProxyCredentials", proxy, kContainer, false, false, false, credentials, "true|u|p", "false||", false},
        {"GetConfigParams", config, kCallerText, false, false, false, "<config/>", "true|<config/>", "false|old",
         false},
        check("IsOfflineMode", plain(&CC::isOfflineMode), kContainer, false, false),
        {"showPII", plain(&CC::showPII), kContainer, false, false, false, "PII_Hidden", "true", "false", false},
        check("ShowContainerWindow", plain(&CC::ShowContainerWindow), kContainer, false, false),
        check("ShowReLaunchDialog", plain(&CC::ShowReLaunchDialog), kContainer, true, true),
        check("IsZEVVisible", plain(&CC::IsZEVVisible), kContainer, false, false),
    };
    return all;
}

// Sends a record whose receiver block names another applet and gives the block afterwards.
template <typename Record, typename Send>
std::function<ActionReceiverClientInfo(ContainerClient&)> receiverAfter(Send send) {
    // Record has to be named by the caller, while Send is deduced, which lets the callers pass
    // generic lambdas. The block starts with values that differ from kInfo in all three fields, so
    // a fill is visible in each of them.
    return [send](ContainerClient& client) {
        Record record;
        record.actionReceiverClientInfo = {"other", "9", "other-instance"};
        send(client, record);
        return record.actionReceiverClientInfo;
    };
}

// Marks the alternate row, since the message name alone would not tell the two ShowAlert rows
// apart in a failure report.
std::string describe(const Row& row) { return std::string(row.name) + (row.toAlternate ? " (alternate)" : ""); }

// What a derived client's transport receives.
struct Sent {
    std::string name;
    std::string data;
    bool isAsync = false;
    bool mainThread = false;
    // At this level the receiver is still a flag. The target id that belongs to it is seen only in
    // the messages that reach the host.
    bool useAlternateContainer = false;
};

// Replaces the client's transport by overriding its virtual send method. The base class gets a
// null gateway, so a reply can only have come through the override.
class OwnTransportClient : public ContainerClient {
public:
    OwnTransportClient(std::optional<std::string> reply, bool fail)
        : ContainerClient(kInfo, nullptr), mReply(std::move(reply)), mFail(fail) {}

    std::string sendMessageFromClient(const std::string& name, const std::string& data, bool isAsync, bool mainThread,
                                      bool useAlternateContainer) override {
        // Recording comes before the throw, so a failing attempt is kept as well.
        sent.push_back({name, data, isAsync, mainThread, useAlternateContainer});
        if (mFail) throw std::runtime_error("transport down");
        // A missing reply becomes an empty string, because the return type has no null.
        return mReply.value_or("");
    }

    std::vector<Sent> sent;

private:
    std::optional<std::string> mReply;
    bool mFail;
};

class ContainerClientAbi : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test sends through a library
    // that did not load or a gateway that refused the host.
    void SetUp() override {
        ASSERT_TRUE(host.loaded()) << host.loadError();
        const InitializationStructure callbacks = StandInHost::callbackRecord();
        ASSERT_TRUE(gateway.registerHost(&callbacks));
    }

    // Sends the row's request once with the given reply (null: the host answers null).
    std::string ask(const Row& row, const std::optional<std::string>& reply, const ContainerClientInfo& info = kInfo) {
        // Clearing the earlier messages lets the callers expect exactly one message after each
        // call.
        host.reset();
        // Replies are filed under the message name, so the row's name has to be the exact name
        // that the client sends.
        if (reply) host.setReply(row.name, *reply);
        // Each request gets a new client, so no setting or state passes from one row to the next.
        ContainerClient client(info, &gateway);
        return row.call(client);
    }

    StandInHost host;
    ExternalGatewayBase gateway;
};

}  // namespace

TEST_F(ContainerClientAbi, EveryRequestAsTheHostReceivesIt) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(describe(row));
        EXPECT_EQ(ask(row, row.reply), row.result);
        const std::vector<RecordedMessage> sent = host.messages();
        // This has to be fatal, because front() on an empty vector is undefined. It ends the whole
        // test, not just the current row.
        ASSERT_EQ(sent.size(), 1u);
        const MessageFields& m = sent.front().fields;
        EXPECT_EQ(m.message, row.name);
        EXPECT_EQ(m.xmlData, row.payload);
        EXPECT_EQ(m.isAsync, row.isAsync);
        EXPECT_EQ(m.mainThread, row.mainThread);
        EXPECT_EQ(m.targetType, "Applet");
        // The alternate receiver changes the target id alone: type, version and instance are
        // expected to be the same for both.
        EXPECT_EQ(m.targetID, row.toAlternate ? "AltCont" : "Cont");
        EXPECT_EQ(m.targetVersion, "2.0");
        EXPECT_EQ(m.targetInstanceID, "");
        EXPECT_EQ(m.sourceID, "App");
        EXPECT_EQ(m.sourceVersion, "1.0");
        EXPECT_EQ(m.sourceInstanceID, "inst-1");
        EXPECT_EQ(m.requestID, "");
        EXPECT_EQ(m.enableLog, 1);
    }
}

TEST_F(ContainerClientAbi, TrueCheckTakesOnlyTheFourBytesTrue) {
    // Each entry misses "true" in one way: letter case, a blank before or after it, a number, an
    // empty text, or no answer at all. A client that trimmed the reply or ignored case would
    // return true for "true " or "TRUE" and fail here.
    const std::optional<std::string> replies[] = {"TRUE", " true", "true ", "True", "1", "", std::nullopt};
    for (const Row& row : rows()) {
        if (!row.trueCheck) continue;
        SCOPED_TRACE(describe(row));
        for (const std::optional<std::string>& reply : replies) {
            SCOPED_TRACE(reply.value_or("(null)"));
            EXPECT_EQ(ask(row, reply), "false");
        }
    }
}

TEST_F(ContainerClientAbi, WithoutTransportNothingIsSentAndNothingSucceeds) {
    ExternalGatewayBase unregistered;
    // The cast gives both list elements the same type, without which the list could not be
    // deduced. The two cases differ: one client has no gateway at all, the other has a gateway on
    // which no host was registered.
    for (ExternalGatewayBase* noTransport : {static_cast<ExternalGatewayBase*>(nullptr), &unregistered}) {
        for (const Row& row : rows()) {
            SCOPED_TRACE(describe(row) + (noTransport ? " / unregistered gateway" : " / null gateway"));
            host.reset();
            // The reply is set although nothing should ask for it. If a message did get through,
            // the request would find a good answer and its result would show it.
            host.setReply(row.name, row.reply);
            ContainerClient client(kInfo, noTransport);
            EXPECT_EQ(row.call(client), row.unreachable);
            EXPECT_TRUE(host.messages().empty());
        }
    }
}

TEST_F(ContainerClientAbi, AnOverridingTransportCarriesEveryRequest) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(describe(row));
        // The gateway plays no part here, so this checks that each request goes through the
        // virtual method, with the same name, payload and flags that the host would see.
        OwnTransportClient client(row.reply, false);
        EXPECT_EQ(row.call(client), row.result);
        ASSERT_EQ(client.sent.size(), 1u);
        const Sent& sent = client.sent.front();
        EXPECT_EQ(sent.name, row.name);
        EXPECT_EQ(sent.data, row.payload);
        EXPECT_EQ(sent.isAsync, row.isAsync);
        EXPECT_EQ(sent.mainThread, row.mainThread);
        EXPECT_EQ(sent.useAlternateContainer, row.toAlternate);
    }
}

TEST_F(ContainerClientAbi, AFailingTransportIsNoTransport) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(describe(row));
        OwnTransportClient client(row.reply, true);
        // The exception must not leave the request. The result has to equal the one without a
        // gateway, down to outputs that are cleared or kept.
        EXPECT_EQ(row.call(client), row.unreachable);
    }
}

TEST_F(ContainerClientAbi, TargetTypeAndAlternateReceiver) {
    ContainerClientInfo core = kInfo;
    // The type applies to all rows, those for the alternate receiver included.
    core.containerType = "Core";
    ContainerClientInfo noAlternate = kInfo;
    // With an empty alternate id, the rows for the alternate receiver fall back to the main one:
    // EnableQuit goes to AltCont under kInfo but to Cont here.
    noAlternate.alternateContainerId = "";
    for (const Row& row : rows()) {
        SCOPED_TRACE(describe(row));
        ask(row, row.reply, core);
        ASSERT_EQ(host.messages().size(), 1u);
        EXPECT_EQ(host.messages().front().fields.targetType, "Core");
        ask(row, row.reply, noAlternate);
        ASSERT_EQ(host.messages().size(), 1u);
        EXPECT_EQ(host.messages().front().fields.targetID, "Cont");
    }
}

TEST_F(ContainerClientAbi, ReceiverBlocksAreFilledOnlyWhereTheRequestSaysSo) {
    // The two flags give the expected fill with the client's auto-fill on and off. Only the tray
    // notification called with true fills the block in both cases, since its argument asks for it
    // regardless of the setting.
    struct Case {
        const char* request;
        std::function<ActionReceiverClientInfo(ContainerClient&)> call;
        bool fillsWhenAutoFill;
        bool fillsWithoutAutoFill;
    };
    using CC = ContainerClient;
    const Case cases[] = {
        {"showStatusBar", receiverAfter<StatusBarData>([](CC& c, auto& d) { c.showStatusBar(d); }), true, false},
        {"showAlert", receiverAfter<AlertData>([](CC& c, auto& d) { c.showAlert(d, false); }), true, false},
        {"ShowContinueOfflineBar", receiverAfter<AlertData>([](CC& c, auto& d) { c.ShowContinueOfflineBar(d); }), true,
         false},
        {"showAlertWithList", receiverAfter<AlertWithListData>([](CC& c, auto& d) { c.showAlertWithList(d); }), true,
         false},
        {"showTrayNotification(false)",
         receiverAfter<TrayNotificationData>([](CC& c, auto& d) { c.showTrayNotification(d, false); }), true, false},
        {"showTrayNotification(true)",
         receiverAfter<TrayNotificationData>([](CC& c, auto& d) { c.showTrayNotification(d, true); }), true, true},
    };
    for (const Case& c : cases) {
        for (const bool autoFill : {true, false}) {
            SCOPED_TRACE(std::string(c.request) + (autoFill ? " / auto-fill" : " / no auto-fill"));
            host.reset();
            ContainerClient client(kInfo, &gateway);
            // The setting is read when a request is made, so it can be changed on a finished
            // client as long as that happens before the call.
            client.autoFillClientInfo = autoFill;
            const ActionReceiverClientInfo after = c.call(client);
            const bool filledIn = autoFill ? c.fillsWhenAutoFill : c.fillsWithoutAutoFill;
            // Without a fill, the caller's own receiver has to survive in all three fields. A
            // partial fill would mix two identities.
            EXPECT_EQ(after.id, filledIn ? "App" : "other");
            EXPECT_EQ(after.version, filledIn ? "1.0" : "9");
            EXPECT_EQ(after.instanceId, filledIn ? "inst-1" : "other-instance");
            ASSERT_EQ(host.messages().size(), 1u);
            // The payload must carry the same id as the record does afterwards, which shows that
            // the fill happens before the record is serialized. A fill that came later would leave
            // "<id>other</id>" in the message.
            EXPECT_NE(host.messages().front().fields.xmlData->find("<id>" + after.id + "</id>"), std::string::npos);
        }
    }
}

TEST_F(ContainerClientAbi, RepliesReadAsNumbersTextsAndDocuments) {
    ContainerClient client(kInfo, &gateway);
    struct NumberCase {
        std::optional<std::string> reply;
        int32_t result;
    };
    // Text without a number, an empty reply and no reply all read as 0, so a caller cannot tell
    // them from a real 0. A number beyond the range is clamped: 99999999999 becomes 2147483647
    // instead of wrapping round.
    for (const NumberCase& c : {NumberCase{"42", 42}, NumberCase{"-7", -7}, NumberCase{"abc", 0}, NumberCase{"", 0},
                                NumberCase{std::nullopt, 0}, NumberCase{"99999999999", INT32_MAX}}) {
        SCOPED_TRACE(c.reply.value_or("(null)"));
        host.reset();
        if (c.reply) host.setReply("OpenLumoJumpURL", *c.reply);
        LumoJumpUrlData jump;
        EXPECT_EQ(client.openLumoJumpUrl(jump), c.result);
    }

    struct PiiCase {
        std::optional<std::string> reply;
        bool result;
    };
    // The comparison is exact and turned round: "PII_ShowingNow" alone gives false, and a
    // different case or a trailing blank already gives true. A host that answers null also gives
    // true, while a client without a transport returns false.
    for (const PiiCase& c : {PiiCase{"PII_ShowingNow", false}, PiiCase{"", true}, PiiCase{std::nullopt, true},
                             PiiCase{"pii_showingnow", true}, PiiCase{"PII_ShowingNow ", true}}) {
        SCOPED_TRACE(c.reply.value_or("(null)"));
        host.reset();
        if (c.reply) host.setReply("showPII", *c.reply);
        EXPECT_EQ(client.showPII(), c.result);
    }

    // No reply is set for the next three requests, so the host is reached but answers null. The
    // outputs behave as they do without a transport: the profile is cleared and the configuration
    // keeps its old value.
    host.reset();
    std::string profile = "old";
    EXPECT_FALSE(client.getProfileDataXml(profile));
    EXPECT_EQ(profile, "");
    std::string config = "old";
    EXPECT_FALSE(client.getConfigParams("<q/>", config));
    EXPECT_EQ(config, "old");
    EXPECT_EQ(client.launchLumoJumpUrl("x"), "");

    // These are no XML at all, a document with another root, and a root that is never closed. The
    // last one holds a complete user element, yet "u" must not reach the caller: the credentials
    // change only when the whole document can be read.
    for (const char* reply : {"not xml", "<error/>", "<proxy-preferences><proxy-user>u</proxy-user>"}) {
        SCOPED_TRACE(reply);
        host.setReply("GetProxyCredentials", reply);
        ProxyCredentials credentials{"keep", "kept"};
        EXPECT_FALSE(client.getProxyCredentials(credentials));
        EXPECT_EQ(credentials.userName, "keep");
        EXPECT_EQ(credentials.password, "kept");
    }
    // The right root is enough for success, and an absent element leaves its field as the caller
    // had it.
    host.setReply("GetProxyCredentials", "<proxy-preferences/>");
    ProxyCredentials credentials{"keep", "kept"};
    EXPECT_TRUE(client.getProxyCredentials(credentials));
    EXPECT_EQ(credentials.userName, "keep");
}

TEST_F(ContainerClientAbi, FillClientInfoWritesTheClientsIdentity) {
    // A null gateway is enough, since filling the block sends nothing.
    ContainerClient client(kInfo, nullptr);
    ActionReceiverClientInfo info{"a", "b", "c"};
    client.fillClientInfo(info);
    EXPECT_EQ(info.id, "App");
    EXPECT_EQ(info.version, "1.0");
    EXPECT_EQ(info.instanceId, "inst-1");
}

}  // namespace zivo::test
