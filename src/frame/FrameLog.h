// The host log function as an applet's own code uses it: module "ZIVO", nothing logged before
// initialize delivers the function.
#pragma once

#include "frame/HostInterface.h"
#include "utils/log/ZivoLog.h"
