#include "clients/ContainerClient.h"

#include <string_view>

#include "clients/ClientMessagesInternal.h"
#include "frame/ExternalGatewayBase.h"
#include "frame/MessageObject.h"
#include "frame/TargetTypes.h"
#include "utils/GuardedInternal.h"
#include "utils/strings/StringUtils.h"

using zivo::utils::Guarded;

namespace {

// How one request is sent: its message name and the flags carried for the host.
struct Request {
    const char* name;
    bool isAsync;
    bool mainThread;
    bool useAlternateContainer = false;
};

constexpr std::string_view kContainerPayload = "<container/>";
constexpr std::string_view kEmptyPayload = "";

// One row per request, as the container expects them; the alternate receiver only for quit.
constexpr Request kShowStatusBar{"ShowStatusBar", true, false};
constexpr Request kHideStatusBar{"HideStatusBar", true, false};
constexpr Request kShowFileOpenDialog{"ShowFileOpenDialog", true, true};
constexpr Request kShowFileOpenDialogWithData{"ShowFileOpenDialogWithData", true, true};
constexpr Request kShowProxyDialog{"ShowProxyDialog", true, false};
constexpr Request kShowNavigationBar{"ShowNavigationBar", true, false};
constexpr Request kShowBottomBarWithClose{"ShowBottomBarWithClose", true, false};
constexpr Request kRemoveBottomBarWithClose{"RemoveBottomBarWithClose", true, false};
constexpr Request kHideNavigationBar{"HideNavigationBar", true, false};
constexpr Request kUpdateDock{"UpdateDock", true, false};
constexpr Request kPinNavigationTab{"PinNavigationTab", true, false};
constexpr Request kShowHeaderBar{"ShowHeaderBar", true, false};
constexpr Request kHideHeaderBar{"HideHeaderBar", true, false};
constexpr Request kChangeNotificationIcon{"ChangeNotificationIcon", true, false};
constexpr Request kShowAlert{"ShowAlert", false, false};  // alternate receiver: the caller's choice
constexpr Request kShowContinueOfflineBar{"ShowContinueOfflineBar", false, false};
constexpr Request kShowWaitingSpinner{"ShowWaitingSpinner", false, false};
constexpr Request kShowAlertWithList{"ShowAlertWithList", true, false};
constexpr Request kShowTrayNotification{"ShowTrayNotification", true, false};
constexpr Request kEnableSignOut{"EnableSignOut", true, false};
constexpr Request kDisableSignOut{"DisableSignOut", true, false};
constexpr Request kEnableMainWindowToHide{"EnableMainWindowToHide", true, false};
constexpr Request kDisableMainWindowToHide{"DisableMainWindowToHide", true, false};
constexpr Request kOpenLumoJumpUrl{"OpenLumoJumpURL", false, false};
constexpr Request kHostFileSanityCheck{"DoHostFileSanityCheckAndShowErrorIfAny", true, false};
constexpr Request kRemoveHostFileIssueUIBar{"RemoveHostFileIssueUIBar", true, false};
constexpr Request kLaunchLumoJumpUrl{"LaunchLumoJumpURL", false, false};
constexpr Request kOpenHelpLink{"OpenHelpLink", true, false};
constexpr Request kEnableQuit{"EnableQuit", true, false, true};
constexpr Request kDisableQuit{"DisableQuit", true, false, true};
constexpr Request kEnablePreferences{"EnablePreferences", true, false};
constexpr Request kDisablePreferences{"DisablePreferences", true, false};
constexpr Request kGetUserProfileXml{"GetUserProfileXml", false, false};
constexpr Request kDoSelfUpdate{"DoSelfUpdate", false, false};
constexpr Request kRestartTessel{"RestartTessel", true, false};
constexpr Request kGetProxyCredentials{"GetProxyCredentials", false, false};
constexpr Request kGetConfigParams{"GetConfigParams", false, false};
constexpr Request kIsOfflineMode{"IsOfflineMode", false, false};
constexpr Request kShowPII{"showPII", false, false};
constexpr Request kShowContainerWindow{"ShowContainerWindow", false, false};
constexpr Request kShowReLaunchDialog{"ShowReLaunchDialog", true, true};
constexpr Request kIsZEVVisible{"IsZEVVisible", false, false};

bool isTrue(const std::string& reply) { return reply == "true"; }

// Sends one request and gives the reply; "" when anything on the way throws, an override included.
std::string ask(ContainerClient& client, const Request& request, std::string_view payload,
                bool useAlternateContainer) noexcept {
    return Guarded(std::string(), [&] {
        return client.sendMessageFromClient(request.name, std::string(payload), request.isAsync, request.mainThread,
                                            useAlternateContainer);
    });
}

std::string ask(ContainerClient& client, const Request& request, std::string_view payload) noexcept {
    return ask(client, request, payload, request.useAlternateContainer);
}

// A record request: the receiver block filled first when asked to, then the record's XML sent.
template <typename Record>
std::string askWithRecord(ContainerClient& client, const Request& request, Record& record, bool fill) noexcept {
    if (fill) client.fillClientInfo(record.actionReceiverClientInfo);
    return ask(client, request, record.toXmlString());
}

template <typename Record>
std::string askWithRecord(ContainerClient& client, const Request& request, const Record& record) noexcept {
    return ask(client, request, record.toXmlString());
}

}  // namespace

ContainerClient::ContainerClient(const ContainerClientInfo& clientInfo, ExternalGatewayBase* gateway)
    : mGateway(gateway) {
    try {
        mClientInfo = clientInfo;
    } catch (...) {
        mGateway = nullptr;
    }
}

ContainerClient::~ContainerClient() = default;

std::string ContainerClient::sendMessageFromClient(const std::string& name, const std::string& data, bool isAsync,
                                                   bool mainThread, bool useAlternateContainer) {
    if (!mGateway) return {};
    return Guarded(std::string(), [&] {
        MessageObject message = zivo::clients::MessageFromApplet(mClientInfo, name, data, isAsync);
        message.targetType = mClientInfo.containerType.empty() ? TargetType::kApplet : mClientInfo.containerType;
        const bool alternate = useAlternateContainer && !mClientInfo.alternateContainerId.empty();
        message.targetID = alternate ? mClientInfo.alternateContainerId : mClientInfo.containerId;
        message.targetVersion = mClientInfo.containerVersion;
        message.mainThread = mainThread;
        return mGateway->sendMessageToHost(message);
    });
}

void ContainerClient::fillClientInfo(ActionReceiverClientInfo& info) noexcept {
    try {
        info.id = mClientInfo.appletId;
        info.version = mClientInfo.appletVersion;
        info.instanceId = mClientInfo.appletInstanceId;
    } catch (...) {
        // Out of memory: the block keeps what could be copied, and the request goes out regardless.
    }
}

bool ContainerClient::hasTransport() const noexcept { return zivo::clients::CanReachHost(mGateway); }

bool ContainerClient::showStatusBar(StatusBarData& data) {
    return isTrue(askWithRecord(*this, kShowStatusBar, data, autoFillClientInfo));
}
bool ContainerClient::hideStatusBar() { return isTrue(ask(*this, kHideStatusBar, kContainerPayload)); }
bool ContainerClient::ShowFileOpenDialog() { return isTrue(ask(*this, kShowFileOpenDialog, kContainerPayload)); }
bool ContainerClient::ShowFileOpenDialog(const std::string& data) {
    return isTrue(ask(*this, kShowFileOpenDialogWithData, data));
}
bool ContainerClient::ShowProxyDialog() { return isTrue(ask(*this, kShowProxyDialog, kContainerPayload)); }
bool ContainerClient::showNavigationBar() { return isTrue(ask(*this, kShowNavigationBar, kContainerPayload)); }
bool ContainerClient::showBottomBarWithClose(const std::string& data) {
    return isTrue(ask(*this, kShowBottomBarWithClose, data));
}
bool ContainerClient::removeBottomBarWithClose(const std::string& data) {
    return isTrue(ask(*this, kRemoveBottomBarWithClose, data));
}
bool ContainerClient::hideNavigationBar() { return isTrue(ask(*this, kHideNavigationBar, kContainerPayload)); }
bool ContainerClient::updateDock(DockData& data) { return isTrue(askWithRecord(*this, kUpdateDock, data)); }
bool ContainerClient::pinNavigationTab(PinData& data) { return isTrue(askWithRecord(*this, kPinNavigationTab, data)); }
bool ContainerClient::showHeaderBar(HeaderBarData& data) { return isTrue(askWithRecord(*this, kShowHeaderBar, data)); }
bool ContainerClient::hideHeaderBar() { return isTrue(ask(*this, kHideHeaderBar, kContainerPayload)); }
bool ContainerClient::changeNotificationIcon(NotificationIconData& data) {
    return isTrue(askWithRecord(*this, kChangeNotificationIcon, data));
}
bool ContainerClient::showAlert(AlertData& data, const bool& useAlternateContainer) {
    if (autoFillClientInfo) fillClientInfo(data.actionReceiverClientInfo);
    return isTrue(ask(*this, kShowAlert, data.toXmlString(), useAlternateContainer));
}
bool ContainerClient::ShowContinueOfflineBar(AlertData& data) {
    return isTrue(askWithRecord(*this, kShowContinueOfflineBar, data, autoFillClientInfo));
}
bool ContainerClient::showWaitingSpinnerToUI() { return isTrue(ask(*this, kShowWaitingSpinner, kEmptyPayload)); }
bool ContainerClient::showAlertWithList(AlertWithListData& data) {
    return isTrue(askWithRecord(*this, kShowAlertWithList, data, autoFillClientInfo));
}
bool ContainerClient::showTrayNotification(TrayNotificationData& data, bool fill) {
    return isTrue(askWithRecord(*this, kShowTrayNotification, data, autoFillClientInfo || fill));
}
bool ContainerClient::enableSignOut() { return isTrue(ask(*this, kEnableSignOut, kContainerPayload)); }
bool ContainerClient::disableSignOut() { return isTrue(ask(*this, kDisableSignOut, kContainerPayload)); }
bool ContainerClient::enableMainWindowToHide() {
    return isTrue(ask(*this, kEnableMainWindowToHide, kContainerPayload));
}
bool ContainerClient::disableMainWindowToHide() {
    return isTrue(ask(*this, kDisableMainWindowToHide, kContainerPayload));
}
bool ContainerClient::openHelpLink() { return isTrue(ask(*this, kOpenHelpLink, kContainerPayload)); }
bool ContainerClient::enableQuit() { return isTrue(ask(*this, kEnableQuit, kContainerPayload)); }
bool ContainerClient::disableQuit() { return isTrue(ask(*this, kDisableQuit, kContainerPayload)); }
bool ContainerClient::enablePreferences() { return isTrue(ask(*this, kEnablePreferences, kContainerPayload)); }
bool ContainerClient::disablePreferences() { return isTrue(ask(*this, kDisablePreferences, kContainerPayload)); }
bool ContainerClient::doSelfUpdate(SelfUpdateData& data) { return isTrue(askWithRecord(*this, kDoSelfUpdate, data)); }
bool ContainerClient::restartTessel() { return isTrue(ask(*this, kRestartTessel, kContainerPayload)); }
bool ContainerClient::isOfflineMode() { return isTrue(ask(*this, kIsOfflineMode, kContainerPayload)); }
bool ContainerClient::ShowContainerWindow() { return isTrue(ask(*this, kShowContainerWindow, kContainerPayload)); }
bool ContainerClient::ShowReLaunchDialog() { return isTrue(ask(*this, kShowReLaunchDialog, kContainerPayload)); }
bool ContainerClient::IsZEVVisible() { return isTrue(ask(*this, kIsZEVVisible, kContainerPayload)); }

int32_t ContainerClient::openLumoJumpUrl(LumoJumpUrlData& data) {
    return StringUtils::NativeStringToInt(askWithRecord(*this, kOpenLumoJumpUrl, data));
}

std::string ContainerClient::launchLumoJumpUrl(const std::string& data) { return ask(*this, kLaunchLumoJumpUrl, data); }

void ContainerClient::doHostFileSanityCheckAndShowErrorIfAny(const std::string& data) {
    ask(*this, kHostFileSanityCheck, data);
}

void ContainerClient::removeHostFileIssueUIBar() { ask(*this, kRemoveHostFileIssueUIBar, kEmptyPayload); }

bool ContainerClient::getProfileDataXml(std::string& profileXml) {
    std::string reply = ask(*this, kGetUserProfileXml, kEmptyPayload);
    profileXml.swap(reply);
    return !profileXml.empty();
}

bool ContainerClient::getProxyCredentials(ProxyCredentials& credentials) {
    const std::string reply = ask(*this, kGetProxyCredentials, kContainerPayload);
    return !reply.empty() && credentials.initWithXml(reply);
}

bool ContainerClient::getConfigParams(const std::string& request, std::string& configParams) {
    std::string reply = ask(*this, kGetConfigParams, request);
    if (reply.empty()) return false;
    configParams.swap(reply);
    return true;
}

bool ContainerClient::showPII() {
    const std::string reply = ask(*this, kShowPII, kContainerPayload);
    // An empty reply counts as "not showing yet" only when the host could have answered.
    if (reply.empty() && !hasTransport()) return false;
    return reply != "PII_ShowingNow";
}
