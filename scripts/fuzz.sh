#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a short while on its seed corpus.
# Usage: scripts/fuzz.sh [seconds per target, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
out=build-fuzz
mkdir -p "$out"

sanitizers=fuzzer,address,undefined
# RapidJSON's stack does arithmetic on its null start pointer before its first allocation; clang
# reports that inside the header on every conversion, so that one check is left out.
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=pointer-overflow
       -fno-sanitize-recover=all -Wno-ambiguous-reversed-operator -Isrc -Ihost -DZIVO_FUZZING
       $(pkg-config --cflags libxml-2.0 gio-2.0))
strings="src/utils/strings/StringText.cpp src/utils/strings/StringNumbers.cpp src/utils/log/UtilsLog.cpp"
# The message frame, the applet and the view layer without its platform, with the utility library.
applet=$(ls src/frame/*.cpp src/htmlview/applet/*.cpp src/htmlview/engine/*.cpp src/clients/LocalizationManager.cpp \
            src/utils/*/*.cpp fuzz/support/NoPlatform.cpp)
declare -A sources=(
  [message_object]="src/frame/MessageObject.cpp src/utils/xml/XMLParser2.cpp src/utils/xml/XmlRawWriter.cpp"
  [xml_raw_writer]="src/utils/xml/XmlRawWriter.cpp"
  [xml2json]="src/htmlview/applet/Xml2Json.cpp src/htmlview/applet/ConversionArena.cpp src/htmlview/applet/Utf8Decoding.cpp src/utils/xml/XmlName.cpp src/utils/xml/XmlNesting.cpp"
  [page_json]="src/htmlview/applet/MessageJson.cpp src/htmlview/applet/JsonText.cpp src/htmlview/applet/Xml2Json.cpp src/htmlview/applet/ConversionArena.cpp
               src/htmlview/applet/Utf8Decoding.cpp src/utils/xml/XmlName.cpp src/utils/xml/XmlNesting.cpp
               src/frame/MessageObject.cpp src/utils/xml/XMLParser2.cpp src/utils/xml/XmlRawWriter.cpp"
  [local_config]="src/clients/LocalConfigReaderInternal.cpp src/utils/xml/XMLParser2.cpp src/utils/xml/XmlRawWriter.cpp src/utils/xml/XmlName.cpp"
  [redirection_url]="src/clients/LocalConfigUrlsInternal.cpp"
  [container_records]="src/clients/AlertData.cpp src/clients/AlertWithListData.cpp src/clients/StatusBarData.cpp
    src/clients/HeaderBarData.cpp src/clients/DockData.cpp src/clients/NotificationIconData.cpp src/clients/PinData.cpp
    src/clients/TrayNotificationData.cpp src/clients/ProxyCredentials.cpp src/clients/RecordXml.cpp
    src/utils/xml/XMLParser2.cpp src/utils/xml/XmlRawWriter.cpp src/utils/xml/XmlName.cpp src/utils/strings/StringNumbers.cpp
    src/utils/strings/StringText.cpp"
  [xmlparser1]="src/utils/xml/XMLParser1.cpp src/utils/xml/XMLParser1Owned.cpp src/utils/xml/XMLParser1Queries.cpp
                src/utils/xml/XMLParser1Editing.cpp src/utils/xml/XMLParser1Text.cpp src/utils/xml/XmlEngineParse.cpp
                src/utils/xml/XmlEngineQuery.cpp src/utils/xml/XmlEngineNodes.cpp src/utils/log/UtilsLog.cpp"
  [base64]="src/utils/strings/StringBase64.cpp $strings"
  [gunzip]="src/utils/strings/StringGzip.cpp $strings"
  [percent_decoding]="src/utils/strings/StringUrl.cpp src/utils/strings/Utf8Validation.cpp $strings"
  [library_version]="src/utils/files/FileUtilsLibraryVersion.cpp src/utils/files/ByteSource.cpp
                     src/utils/files/MachOHeaders.cpp src/utils/files/PropertyList.cpp
                     src/utils/strings/StringVersions.cpp $strings"
  [disk_image_listing]="src/utils/files/DiskImageFormats.cpp src/utils/files/PropertyList.cpp src/utils/files/ByteSource.cpp"
  [disk_image_trailer]="src/utils/files/DiskImageFormats.cpp src/utils/files/PropertyList.cpp src/utils/files/ByteSource.cpp"
  [applet_dispatch]="$applet"
  [localization_key]="$applet"
  [bridge_frame]="src/htmlview/engine/gtk/BridgeFrames.cpp src/htmlview/engine/gtk/Utf8Text.cpp"
  [scenario]="host/core/ScenarioDocument.cpp host/core/CommandDocument.cpp host/core/XmlErrors.cpp host/core/SourceLines.cpp
              host/core/MessageFields.cpp host/live/RunScenario.cpp host/live/EventPattern.cpp host/live/LoadDetails.cpp"
)
# Beyond pugixml and utf8proc, which every target links.
declare -A libraries=(
  [xmlparser1]="$(pkg-config --libs libxml-2.0)"
  [gunzip]="-lz"
  [library_version]="-lplist-2.0"
  [disk_image_listing]="-lplist-2.0"
  [disk_image_trailer]="-lplist-2.0"
  [scenario]="$(pkg-config --libs glib-2.0)"
  [applet_dispatch]="$(pkg-config --libs libxml-2.0 gio-2.0 libsystemd libplist-2.0 uuid) -lz -lboost_regex"
  [localization_key]="$(pkg-config --libs libxml-2.0 gio-2.0 libsystemd libplist-2.0 uuid) -lz -lboost_regex"
  [bridge_frame]="$(pkg-config --libs glib-2.0)"
)

# Every source once, in parallel (through ccache where there is one); each target then links what it
# uses of its own sources' objects (an archive: the view layer's platform parts stay out).
compiler=(clang++)
command -v ccache > /dev/null && compiler=(ccache clang++)
object() { echo "$out/obj/${1//\//_}.o"; }
mkdir -p "$out/obj"
pids=()
# shellcheck disable=SC2068,SC2046
while read -r source; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  "${compiler[@]}" "${flags[@]}" -c "$source" -o "$(object "$source")" &
  pids+=($!)
done < <(printf '%s\n' ${sources[@]} $(printf 'fuzz/%s_fuzz.cpp ' "${!sources[@]}") | sort -u)
for pid in "${pids[@]}"; do wait "$pid"; done

for target in "${!sources[@]}"; do
  objects=()
  for source in ${sources[$target]}; do objects+=("$(object "$source")"); done
  rm -f "$out/obj/$target.a"
  ar rcs "$out/obj/$target.a" "${objects[@]}"
  # shellcheck disable=SC2086
  clang++ -fsanitize="$sanitizers" "$(object "fuzz/${target}_fuzz.cpp")" "$out/obj/$target.a" -lpugixml -lutf8proc ${libraries[$target]:-} -o "$out/${target}_fuzz"
  work=$(mktemp -d)
  cp "fuzz/corpus/$target"/* "$work/"
  # A format with keywords has a dictionary of them in fuzz/dict/.
  dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="fuzz/dict/$target.dict")
  echo "fuzz: $target for ${seconds}s"
  if ! "$out/${target}_fuzz" -max_total_time="$seconds" -timeout=1 "${dict[@]}" -artifact_prefix="$out/${target}-" "$work" \
       > "$out/${target}.log" 2>&1; then
    tail -n 40 "$out/${target}.log"
    echo "fuzz: $target found a failure (input saved under $out/)"
    exit 1
  fi
  grep -E '^#[0-9]+.*DONE' "$out/${target}.log" | tail -n 1 || true
  rm -rf "$work"
done
