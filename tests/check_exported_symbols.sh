#!/usr/bin/env bash
# The dynamic symbol table of libzivo.so (or libzivo-gtk3.so): the entry points with plain names, the mangled accessor,
# the utility, frame and client classes, and nothing of the libraries it is built on.
set -u
lib="$1"
defined=$(nm -D --defined-only "$lib" | awk '{print $3}')
demangled=$(printf '%s\n' "$defined" | c++filt)
status=0

for plain in initialize processMessage finalize DeallocateMemoryFn; do
  if ! printf '%s\n' "$defined" | grep -qx "$plain"; then
    echo "missing plain export: $plain"; status=1
  fi
done
if ! printf '%s\n' "$defined" | grep -qx '_Z17GetMessageManagerv'; then
  echo "missing mangled export: GetMessageManager()"; status=1
fi
# One exported class or namespace per line.
exported=(
  'MessageObject::'
  'AppletMessageManager::'
  'ExternalGatewayBase::'
  'NorvUtils::XMLParser2::'
  'NorvUtils::XMLParser1::'
  'NorvUtils::NativeCriticalSection::'
  'StringUtils::'
  'NorvUtils::FileUtils::'
  'NorvUtils::IsXmlName'
  'PrefsManagerWrapper::'
  'DravoClient::'
  'LocalizationManager::'
  'ContainerClient::'
  'AlertData::'
  'AlertWithListData::'
  'StatusBarData::'
  'HeaderBarData::'
  'DockData::'
  'NotificationIconData::'
  'PinData::'
  'TrayNotificationData::'
  'LumoJumpUrlData::'
  'SelfUpdateData::'
  'ProxyCredentials::'
  'NorvUtils::OSUtils::'
  'NorvUtils::AppUtils::'
)
for class in "${exported[@]}"; do
  if ! printf '%s\n' "$demangled" | grep -q "^$class"; then
    echo "missing exported class or namespace: $class"; status=1
  fi
done
leaked=$(printf '%s\n' "$demangled" | grep -E '^(pugi|rapidxml|rapidjson|boost|utf8proc|uuid_|plist_|xml[A-Z]|g_|gtk_|webkit_)' | head -5)
if [ -n "$leaked" ]; then
  echo "dependency symbols exported:"; echo "$leaked"; status=1
fi
[ $status -eq 0 ] && echo "exported symbols: ok"
exit $status
