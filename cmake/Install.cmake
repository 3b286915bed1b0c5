# What `cmake --install` puts where, in three components that become the Debian packages:
#   runtime  the library with its SONAME link and the web process extension      (libzivo0)
#   dev      headers, the unversioned link, zivo.pc, the CMake package and the    (libzivo-dev)
#            page declarations (in the examples folder, where the demo refers to them)
#   host     zivo-host and its examples                                           (zivo-host)
# zivo.pc and the CMake package locate everything relative to themselves, so a tree installed under
# any prefix, or unpacked anywhere, can be built against.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS zivo EXPORT zivoTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
install(TARGETS zivo-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)
if(TARGET zivo-web-extension)
  install(TARGETS zivo-web-extension LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${ZIVO_WEB_EXTENSION_SUBDIR}
          COMPONENT runtime)
endif()

set(ZIVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zivo)
install(EXPORT zivoTargets NAMESPACE zivo:: DESTINATION ${ZIVO_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zivoConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/zivoConfig.cmake INSTALL_DESTINATION ${ZIVO_CMAKE_DIR})
# Until the SONAME changes, a newer 0.x library serves a consumer built against an older one.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/zivoConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zivoConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/zivoConfigVersion.cmake
        DESTINATION ${ZIVO_CMAKE_DIR} COMPONENT dev)

file(RELATIVE_PATH ZIVO_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ZIVO_PC_TO_PREFIX "${ZIVO_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zivo.pc.in ${CMAKE_CURRENT_BINARY_DIR}/zivo.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zivo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

install(FILES ${PROJECT_SOURCE_DIR}/examples/zivo-page.d.ts ${PROJECT_SOURCE_DIR}/examples/minimal-host.c DESTINATION ${CMAKE_INSTALL_DATADIR}/zivo/examples
        COMPONENT dev)
