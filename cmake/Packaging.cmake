# The Debian packages, one per install component (see cmake/Install.cmake), built by CPack:
#   libzivo0     the library and its web process extension
#   libzivo-dev  what building against it needs
#   zivo-host    the reference host with its examples and man page
# Depends come from the binaries (dpkg-shlibdeps), plus the library package for the other two.
# scripts/package.sh configures a build for /usr and runs cpack. The maintainer is also the one
# of packaging/changelog.
set(ZIVO_PACKAGE_MAINTAINER "ZIVO developers <zivo@example.org>")
set(ZIVO_COMPONENTS runtime dev host)
set(ZIVO_PACKAGE_NAMES libzivo0 libzivo-dev zivo-host)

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
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_HOST_DEPENDS runtime)
# Any later 0.x library serves what was built against this one. The loader's cache is refreshed by
# dpkg's ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_HOST_PACKAGE_SECTION devel)
# zivo-host starts Xvfb itself when there is no display.
set(CPACK_DEBIAN_HOST_PACKAGE_SUGGESTS xvfb)

set(ZIVO_ABOUT "ZIVO lets a desktop application show and drive HTML views from native
code: a host loads the library into its own process and drives it through
four entry points, with an XML payload in every message. It places WebKitGTK
views in GTK 4 widgets and carries an applet framework, client classes for
host services and a utility library.")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "HTML views in GTK 4 widgets driven through XML messages
${ZIVO_ABOUT}

This package holds the library, libzivo.so.0, and its WebKit web process
extension.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "HTML views in GTK 4 widgets driven through XML messages - development files
${ZIVO_ABOUT}

This package holds the headers, the pkg-config file zivo.pc, the CMake package
(find_package(zivo) with the target zivo::zivo), the API reference and the
TypeScript declarations of what a page sees.")
set(CPACK_COMPONENT_HOST_DESCRIPTION "reference host for the ZIVO library
zivo-host loads libzivo.so.0 the way a host application does and prints every
message, reply and log line that crosses the library's boundary. It plays
scenario files, shows a page in a window driven from standard input and runs
page tests that pass or fail with their exit status. The demo page and the
example scenarios come with it.")

include(${CMAKE_CURRENT_LIST_DIR}/ApiReference.cmake)
include(CPack)
