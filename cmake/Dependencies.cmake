# Every dependency comes from a Debian package; nothing is downloaded at build time.
find_package(PkgConfig REQUIRED)
find_package(pugixml REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS regex)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
pkg_check_modules(GTK4 REQUIRED IMPORTED_TARGET gtk4)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkitgtk-6.0)
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)

find_path(RAPIDXML_INCLUDE_DIR rapidxml/rapidxml.hpp REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_library(zivo_header_deps INTERFACE)
target_include_directories(zivo_header_deps SYSTEM INTERFACE ${RAPIDXML_INCLUDE_DIR} ${RAPIDJSON_INCLUDE_DIR})

if(ZIVO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZIVO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# gmodule asks every program that links it to export all its symbols; programs that also load
# libzivo.so would then interpose their own copies of its symbols, so drop that request.
foreach(target PkgConfig::GTK4 PkgConfig::WEBKIT PkgConfig::SOUP)
  foreach(property INTERFACE_LINK_OPTIONS INTERFACE_LINK_LIBRARIES)
    get_target_property(values ${target} ${property})
    if(values)
      list(FILTER values EXCLUDE REGEX "export-dynamic")
      set_target_properties(${target} PROPERTIES ${property} "${values}")
    endif()
  endforeach()
endforeach()
