# Precompiled headers for the targets with many units: each unit loads the standard library, gtest,
# GTK and WebKit already parsed instead of parsing them again. Only what most of a target's units
# include goes in, and only the toolkit the target is built for: the portable units never see GTK.
# Targets with a handful of units keep none (the precompile would cost more than it saves), and so does
# zivo_header_check, whose units must prove that each header includes what it uses.
option(ZIVO_PRECOMPILED_HEADERS "Precompile the headers most units of the larger targets include" ON)

set(ZIVO_PCH_STANDARD_HEADERS <algorithm> <array> <functional> <map> <memory> <mutex> <optional> <ostream>
    <stdexcept> <string> <string_view> <system_error> <tuple> <unordered_map> <utility> <vector>)

# zivo_precompiled_headers(<target> [GTEST] [GTK <major> [WEBKIT]])
#   the standard headers, with gtest, and with GTK <major> (and the WebKitGTK built on it)
# zivo_precompiled_headers(<target> REUSE_FROM <other target>)
#   the header <other target> precompiled, for a target compiled with exactly its flags
function(zivo_precompiled_headers target)
  if(NOT ZIVO_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 pch "GTEST;WEBKIT" "GTK;REUSE_FROM" "")
  # GCC 12 keeps no #pragma GCC diagnostic of a header in its precompiled form, so libstdc++'s own
  # silencing of these false positives of std::string at -O2 is lost (operator+ warns in a few units).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  if(pch_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${pch_REUSE_FROM})
    return()
  endif()
  set(headers ${ZIVO_PCH_STANDARD_HEADERS})
  if(pch_GTEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  if(pch_GTK)
    list(APPEND headers <gtk/gtk.h>)
    if(pch_WEBKIT AND pch_GTK EQUAL 3)
      list(APPEND headers <webkit2/webkit2.h>)
    elseif(pch_WEBKIT)
      list(APPEND headers <webkit/webkit.h>)
    endif()
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
