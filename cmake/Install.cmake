# What `cmake --install` puts where, in components that become the Debian packages:
#   runtime       the library with its SONAME link and the web process extension   (libzivo0)
#   runtime_gtk3  the same for GTK 3 hosts: libzivo-gtk3.so.0 and its extension    (libzivo-gtk3-0)
#   dev           headers, the unversioned links, zivo.pc and zivo-gtk3.pc, the    (libzivo-dev)
#                 CMake package (zivo::zivo, zivo::zivo-gtk3) and the page declarations (in the
#                 examples folder, where the demo refers to them)
#   host          zivo-host, zivo-host-gtk3 and their examples                     (zivo-host)
# The .pc files and the CMake package locate everything relative to themselves, so a tree installed
# under any prefix, or unpacked anywhere, can be built against.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS zivo EXPORT zivoTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
install(TARGETS zivo-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)
if(TARGET zivo-web-extension)
  install(TARGETS zivo-web-extension LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${ZIVO_WEB_EXTENSION_SUBDIR}
          COMPONENT runtime)
endif()
if(ZIVO_WITH_GTK3)
  install(TARGETS zivo-gtk3 EXPORT zivoTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime_gtk3 NAMELINK_COMPONENT dev)
  install(TARGETS zivo-gtk3-web-extension
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${ZIVO_GTK3_WEB_EXTENSION_SUBDIR} COMPONENT runtime_gtk3)
  install(TARGETS zivo-host-gtk3 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)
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
# zivo.pc and zivo-gtk3.pc: the same headers, each toolkit's library.
set(ZIVO_PC_LIBRARIES zivo)
set(ZIVO_PC_TOOLKITS "GTK 4")
if(ZIVO_WITH_GTK3)
  list(APPEND ZIVO_PC_LIBRARIES zivo-gtk3)
  list(APPEND ZIVO_PC_TOOLKITS "GTK 3")
endif()
foreach(ZIVO_PC_LIBRARY ZIVO_PC_TOOLKIT IN ZIP_LISTS ZIVO_PC_LIBRARIES ZIVO_PC_TOOLKITS)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/zivo.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${ZIVO_PC_LIBRARY}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ZIVO_PC_LIBRARY}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT dev)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/examples/zivo-page.d.ts ${PROJECT_SOURCE_DIR}/examples/minimal-host.c DESTINATION ${CMAKE_INSTALL_DATADIR}/zivo/examples
        COMPONENT dev)
