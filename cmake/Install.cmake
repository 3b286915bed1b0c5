# What `cmake --install` puts where, in components that become the Debian packages:
#   runtime       the library with its SONAME link and the web process extension   (libzivo0)
#   runtime_gtk3  the same for GTK 3 hosts: libzivo-gtk3.so.0 and its extension    (libzivo-gtk3-0)
#   dev           headers, the unversioned links, zivo.pc and zivo-gtk3.pc, the    (libzivo-dev)
#                 CMake package (zivo::zivo, zivo::zivo-gtk3), the guides, the host
#                 examples and the page API folder (share/zivo/page-api)
#   host          zivo-host, zivo-host-gtk3 and the examples they read at run time (zivo-host)
# Every installed file belongs to exactly one component, so the packages install side by side.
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

# The guides and the host examples, in the development package's documentation folder with the
# layout of the source tree, so that the guides' links between themselves and to the examples hold.
set(ZIVO_DEV_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/libzivo-dev)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${ZIVO_DEV_DOC_DIR} COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/docs/hosts.md ${PROJECT_SOURCE_DIR}/docs/pages.md
              ${PROJECT_SOURCE_DIR}/docs/performance.md ${PROJECT_SOURCE_DIR}/docs/zivo-demo.png
              ${PROJECT_SOURCE_DIR}/docs/payload-sweep.png
        DESTINATION ${ZIVO_DEV_DOC_DIR}/docs COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/examples/minimal-host.c DESTINATION ${ZIVO_DEV_DOC_DIR}/examples COMPONENT dev)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/examples/python-host.py DESTINATION ${ZIVO_DEV_DOC_DIR}/examples COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/cpp-host DESTINATION ${ZIVO_DEV_DOC_DIR}/examples COMPONENT dev)

# What a page project builds against: a folder that `npm install /usr/share/zivo/page-api` makes a
# package of the project (its declarations are package.json's "types"), with the zivo-host page helper.
set(ZIVO_PAGE_API_DIR ${CMAKE_INSTALL_DATADIR}/zivo/page-api)
configure_file(${PROJECT_SOURCE_DIR}/packaging/page-api/package.json.in ${CMAKE_CURRENT_BINARY_DIR}/page-api/package.json
               @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/page-api/package.json ${PROJECT_SOURCE_DIR}/examples/zivo-page.d.ts
              ${PROJECT_SOURCE_DIR}/examples/demo/zivo-host-script.js
        DESTINATION ${ZIVO_PAGE_API_DIR} COMPONENT dev)

# zivo(3), the manual page of the C interface, compressed as Debian wants it.
configure_file(${PROJECT_SOURCE_DIR}/packaging/zivo.3.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/zivo.3 @ONLY)
execute_process(COMMAND gzip -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/packaging/zivo.3
                OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/packaging/zivo.3.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/zivo.3.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT dev)
