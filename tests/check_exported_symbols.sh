#!/usr/bin/env bash
# The dynamic symbol table of libzivo.so: the entry points with plain names, the mangled accessor,
# the utility and frame classes, and nothing of the libraries it is built on.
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
for class in 'MessageObject::' 'AppletMessageManager::' 'ExternalGatewayBase::' 'NorvUtils::XMLParser2::' \
             'NorvUtils::NativeCriticalSection::' 'StringUtils::' 'NorvUtils::FileUtils::' \
             'NorvUtils::OSUtils::' 'NorvUtils::AppUtils::'; do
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
