# The Debian packages, one per install component (see cmake/Install.cmake), built by CPack:
#   libzivo0        the library and its web process extension
#   libzivo-gtk3-0  the library for GTK 3 hosts and its web process extension (where it is built)
#   libzivo-dev     what building against either needs
#   zivo-host       the reference hosts (zivo-host, zivo-host-gtk3) with their examples and man pages
# Depends come from the binaries (dpkg-shlibdeps), plus the library packages for the other two.
# scripts/package.sh configures a build for /usr and runs cpack.
#
# The maintainer of every package, of its changelog and its copyright file's contact is one setting: a
# distributor sets ZIVO_PACKAGE_MAINTAINER to their own "Name <address>". Left empty, it is the git
# identity (user.name, user.email) of the checkout, so that a package built from a checkout names who
# built it.
set(ZIVO_PACKAGE_MAINTAINER "" CACHE STRING
    "The Debian packages' maintainer, \"Name <address>\"; empty: the git identity of the checkout")
set(ZIVO_MAINTAINER "${ZIVO_PACKAGE_MAINTAINER}")
if(ZIVO_MAINTAINER STREQUAL "")
  execute_process(COMMAND git config user.name WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE gitName OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git config user.email WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE gitEmail OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT gitName STREQUAL "" AND NOT gitEmail STREQUAL "")
    set(ZIVO_MAINTAINER "${gitName} <${gitEmail}>")
  endif()
endif()
if(NOT ZIVO_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<> ]+>$")
  set(ZIVO_MAINTAINER_PROBLEM "set ZIVO_PACKAGE_MAINTAINER to \"Name <address>\" (now: \"${ZIVO_MAINTAINER}\")")
  message(STATUS "Debian packages: no maintainer: ${ZIVO_MAINTAINER_PROBLEM}")
  set(ZIVO_MAINTAINER "unset <unset@invalid>")
  # The build goes on; cpack refuses to make packages without one.
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/packaging/NoMaintainer.cmake)
  file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE}
       CONTENT "message(FATAL_ERROR [==[Debian packages: ${ZIVO_MAINTAINER_PROBLEM}]==])\n")
endif()
set(ZIVO_COMPONENTS runtime dev host)
set(ZIVO_PACKAGE_NAMES libzivo0 libzivo-dev zivo-host)
set(ZIVO_RUNTIME_COMPONENTS runtime)
if(ZIVO_WITH_GTK3)
  list(APPEND ZIVO_COMPONENTS runtime_gtk3)
  list(APPEND ZIVO_PACKAGE_NAMES libzivo-gtk3-0)
  list(APPEND ZIVO_RUNTIME_COMPONENTS runtime_gtk3)
endif()

# Every package carries the copyright file and the changelog, compressed as Debian wants it.
set(ZIVO_PACKAGED_COPYRIGHT ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright)
set(ZIVO_PACKAGED_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${ZIVO_PACKAGED_COPYRIGHT} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog @ONLY)
execute_process(COMMAND gzip -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog
                OUTPUT_FILE ${ZIVO_PACKAGED_CHANGELOG} COMMAND_ERROR_IS_FATAL ANY)
foreach(component package IN ZIP_LISTS ZIVO_COMPONENTS ZIVO_PACKAGE_NAMES)
  install(FILES ${ZIVO_PACKAGED_COPYRIGHT} ${ZIVO_PACKAGED_CHANGELOG}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZIVO_COMPONENTS})
set(CPACK_PACKAGE_NAME zivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZIVO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DEV_DEPENDS ${ZIVO_RUNTIME_COMPONENTS})
set(CPACK_COMPONENT_HOST_DEPENDS ${ZIVO_RUNTIME_COMPONENTS})
# Any later 0.x library serves what was built against this one. The loader's cache is refreshed by
# dpkg's ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# Each library package also carries its symbols file, which scripts/package.sh writes into
# packaging/PACKAGE/symbols of the build with tests/check_abi.sh from the baseline packaging/PACKAGE.symbols.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers
    ${CMAKE_CURRENT_BINARY_DIR}/packaging/libzivo0/symbols)
set(CPACK_DEBIAN_RUNTIME_GTK3_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers
    ${CMAKE_CURRENT_BINARY_DIR}/packaging/libzivo-gtk3-0/symbols)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_GTK3_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_HOST_PACKAGE_SECTION devel)
# zivo-host starts Xvfb itself when there is no display.
set(CPACK_DEBIAN_HOST_PACKAGE_SUGGESTS xvfb)
# The page server takes the content type of each file from the system's MIME database.
set(CPACK_DEBIAN_HOST_PACKAGE_DEPENDS shared-mime-info)

set(ZIVO_ABOUT "ZIVO lets a desktop application show and drive HTML views from native
code: a host loads the library into its own process and drives it through
four entry points, with an XML payload in every message. It places WebKitGTK
views in GTK 4 widgets (libzivo.so) or GTK 3 widgets (libzivo-gtk3.so) and
carries an applet framework, client classes for host services and a utility
library.")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "HTML views in GTK 4 widgets driven through XML messages
${ZIVO_ABOUT}

This package holds the library, libzivo.so.0, and its WebKit web process
extension.")
set(CPACK_COMPONENT_RUNTIME_GTK3_DESCRIPTION "HTML views in GTK 3 widgets driven through XML messages
${ZIVO_ABOUT}

This package holds the library for GTK 3 hosts, libzivo-gtk3.so.0 (GTK 3 and
WebKitGTK 4.1), and its WebKit web process extension.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "HTML views in GTK 4 and GTK 3 widgets driven by XML messages - development files
${ZIVO_ABOUT}

This package holds the headers, the pkg-config files zivo.pc and zivo-gtk3.pc,
the CMake package (find_package(zivo) with the targets zivo::zivo and
zivo::zivo-gtk3), the guides, the API reference, the manual page zivo(3), host
examples in C and C++, and the page API folder /usr/share/zivo/page-api (the
TypeScript declarations of what a page sees, for npm install).")
set(CPACK_COMPONENT_HOST_DESCRIPTION "reference hosts for the ZIVO library
zivo-host loads libzivo.so.0 the way a host application does and prints every
message, reply and log line that crosses the library's boundary. It plays
scenario files, shows a page in a window driven from standard input and runs
page tests that pass or fail with their exit status. zivo-host-gtk3 does the
same as a GTK 3 host, with libzivo-gtk3.so.0. The demo page and the example
scenarios come with them.")

include(${CMAKE_CURRENT_LIST_DIR}/ApiReference.cmake)
include(CPack)
