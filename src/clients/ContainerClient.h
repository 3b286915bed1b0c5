// Asks the host's container for user-interface work and a few pieces of its state. Each request
// builds one message, sends it through the host gateway and reads the reply; nothing is kept
// between calls. Without a gateway (or before the host registered its callbacks) every request
// answers false, "" or 0.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"
#include "clients/ActionReceiverClientInfo.h"
#include "clients/AlertData.h"
#include "clients/AlertWithListData.h"
#include "clients/ContainerClientInfo.h"
#include "clients/DockData.h"
#include "clients/HeaderBarData.h"
#include "clients/LumoJumpUrlData.h"
#include "clients/NotificationIconData.h"
#include "clients/PinData.h"
#include "clients/ProxyCredentials.h"
#include "clients/SelfUpdateData.h"
#include "clients/StatusBarData.h"
#include "clients/TrayNotificationData.h"

class ExternalGatewayBase;

// An applet's requests to the host's container, one message and one reply each.
class ZIVO_EXPORT ContainerClient {
public:
    // The gateway is not owned and must outlive the client; null means no transport (as does a
    // client whose identity could not be copied).
    ContainerClient(const ContainerClientInfo& clientInfo, ExternalGatewayBase* gateway);
    virtual ~ContainerClient();

    // Every request sends through this, so an override changes the transport of all of them.
    // Returns the host's reply, "" without one.
    virtual std::string sendMessageFromClient(const std::string& name, const std::string& data, bool isAsync,
                                              bool mainThread, bool useAlternateContainer);

    // Writes this client's applet identity into the block.
    void fillClientInfo(ActionReceiverClientInfo& info) noexcept;

    // When true, the requests whose records name an action receiver fill it with this client's
    // identity first (the caller's record changes).
    bool autoFillClientInfo = true;

    // Requests answering true exactly when the reply is "true".
    bool showStatusBar(StatusBarData& data);
    bool hideStatusBar();
    bool ShowFileOpenDialog();
    bool ShowFileOpenDialog(const std::string& data);
    bool ShowProxyDialog();
    bool showNavigationBar();
    bool showBottomBarWithClose(const std::string& data);
    bool removeBottomBarWithClose(const std::string& data);
    bool hideNavigationBar();
    bool updateDock(DockData& data);
    bool pinNavigationTab(PinData& data);
    bool showHeaderBar(HeaderBarData& data);
    bool hideHeaderBar();
    bool changeNotificationIcon(NotificationIconData& data);
    // With useAlternateContainer, to the alternate container when the client has one.
    bool showAlert(AlertData& data, const bool& useAlternateContainer);
    bool ShowContinueOfflineBar(AlertData& data);
    bool showWaitingSpinnerToUI();
    bool showAlertWithList(AlertWithListData& data);
    // With fill, the receiver block is filled also when autoFillClientInfo is false.
    bool showTrayNotification(TrayNotificationData& data, bool fill);
    bool enableSignOut();
    bool disableSignOut();
    bool enableMainWindowToHide();
    bool disableMainWindowToHide();
    bool openHelpLink();
    // To the alternate container when the client has one.
    bool enableQuit();
    bool disableQuit();
    bool enablePreferences();
    bool disablePreferences();
    bool doSelfUpdate(SelfUpdateData& data);
    bool restartTessel();
    bool isOfflineMode();
    bool ShowContainerWindow();
    bool ShowReLaunchDialog();
    bool IsZEVVisible();

    // The reply read as a decimal number (0 when it holds none; clamped to the 32-bit range).
    int32_t openLumoJumpUrl(LumoJumpUrlData& data);
    // The reply itself.
    std::string launchLumoJumpUrl(const std::string& data);
    // The replies are not read.
    void doHostFileSanityCheckAndShowErrorIfAny(const std::string& data);
    void removeHostFileIssueUIBar();

    // The out text becomes the reply, also when it is empty; true when it is not.
    bool getProfileDataXml(std::string& profileXml);
    // False for an empty reply, else what ProxyCredentials::initWithXml makes of it.
    bool getProxyCredentials(ProxyCredentials& credentials);
    // False for an empty reply, leaving the out text as it was; else the out text becomes the reply.
    bool getConfigParams(const std::string& request, std::string& configParams);
    // False exactly when the reply is "PII_ShowingNow" (and without a transport).
    bool showPII();

protected:
    // True when sends through the gateway can reach the host.
    bool hasTransport() const noexcept;

    ContainerClientInfo mClientInfo;  // the identity and receiver every request is sent with
    ExternalGatewayBase* mGateway;    // the transport, not owned; null when there is none
};
