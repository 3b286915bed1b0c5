#include "clients/ClientMessagesInternal.h"

#include "frame/ExternalGatewayBase.h"

namespace zivo::clients {

bool CanReachHost(const ExternalGatewayBase* gateway) noexcept { return gateway && gateway->sendMessageFn(); }

}  // namespace zivo::clients
