# The Debian packages, one per install component (see cmake/Install.cmake), built by CPack:
#   libzivo0        the library and its web process extension
#   libzivo-gtk3-0  the library for GTK 3 hosts and its web process extension (where it is built)
#   libzivo-dev     what building against either needs
#   zivo-host       the reference hosts (zivo-host, zivo-host-gtk3) with their examples and man pages
# Depends come from the binaries (dpkg-shlibdeps), plus the library packages for the other two.
# scripts/package.sh configures a build for /usr and runs cpack. The maintainer is also the one
# of packaging/changelog.
set(ZIVO_PACKAGE_MAINTAINER "ZIVO developers <zivo@example.org>")
set(ZIVO_COMPONENTS runtime dev host)
set(ZIVO_PACKAGE_NAMES libzivo0 libzivo-dev zivo-host)
set(ZIVO_RUNTIME_COMPONENTS runtime)
if(ZIVO_WITH_GTK3)
  list(APPEND ZIVO_COMPONENTS runtime_gtk3)
  list(APPEND ZIVO_PACKAGE_NAMES libzivo-gtk3-0)
  list(APPEND ZIVO_RUNTIME_COMPONENTS runtime_gtk3)
endif()

# Every package carries the copyright file and the changelog, compressed as Debian wants it.
set(ZIVO_PACKAGED_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packaging)
execute_process(COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog
                OUTPUT_FILE ${ZIVO_PACKAGED_CHANGELOG} COMMAND_ERROR_IS_FATAL ANY)
foreach(component package IN ZIP_LISTS ZIVO_COMPONENTS ZIVO_PACKAGE_NAMES)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${ZIVO_PACKAGED_CHANGELOG}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZIVO_COMPONENTS})
set(CPACK_PACKAGE_NAME zivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZIVO_PACKAGE_MAINTAINER}")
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
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_DEBIAN_RUNTIME_GTK3_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_GTK3_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_HOST_PACKAGE_SECTION devel)
# zivo-host starts Xvfb itself when there is no display.
set(CPACK_DEBIAN_HOST_PACKAGE_SUGGESTS xvfb)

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
set(CPACK_COMPONENT_DEV_DESCRIPTION "HTML views in GTK 4 widgets driven through XML messages - development files
${ZIVO_ABOUT}

This package holds the headers, the pkg-config files zivo.pc and zivo-gtk3.pc,
the CMake package (find_package(zivo) with the targets zivo::zivo and
zivo::zivo-gtk3), the API reference and the TypeScript declarations of what a
page sees.")
set(CPACK_COMPONENT_HOST_DESCRIPTION "reference hosts for the ZIVO library
zivo-host loads libzivo.so.0 the way a host application does and prints every
message, reply and log line that crosses the library's boundary. It plays
scenario files, shows a page in a window driven from standard input and runs
page tests that pass or fail with their exit status. zivo-host-gtk3 does the
same as a GTK 3 host, with libzivo-gtk3.so.0. The demo page and the example
scenarios come with them.")

include(${CMAKE_CURRENT_LIST_DIR}/ApiReference.cmake)
include(CPack)
