# The API reference of the installed headers, in HTML: target zivo-api-reference (scripts/package.sh
# builds it), installed with the development files when it has been built; its main page is the host
# guide. Doxygen runs twice: once for the warnings, where a public declaration without a brief of its
# own (a class, a function, a field, an enumeration, a type) fails the target, and once for the
# pages, which show every declaration.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  return()
endif()

set(ZIVO_API_REFERENCE_DIR ${CMAKE_BINARY_DIR}/api-reference)
list(TRANSFORM ZIVO_PUBLIC_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/src/ OUTPUT_VARIABLE ZIVO_API_REFERENCE_INPUT)
list(APPEND ZIVO_API_REFERENCE_INPUT ${PROJECT_SOURCE_DIR}/docs/hosts.md ${PROJECT_SOURCE_DIR}/docs/pages.md)
list(JOIN ZIVO_API_REFERENCE_INPUT " " ZIVO_API_REFERENCE_INPUT)
foreach(pass check pages)
  if(pass STREQUAL check)
    set(ZIVO_API_EXTRACT_ALL NO)
    set(ZIVO_API_HTML_OUTPUT check-html)
    set(ZIVO_API_WARN_LOGFILE ${ZIVO_API_REFERENCE_DIR}/warnings.log)
  else()
    set(ZIVO_API_EXTRACT_ALL YES)
    set(ZIVO_API_HTML_OUTPUT html)
    set(ZIVO_API_WARN_LOGFILE "")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/Doxyfile.in ${ZIVO_API_REFERENCE_DIR}/Doxyfile-${pass} @ONLY)
endforeach()

add_custom_target(zivo-api-reference
  COMMAND ${DOXYGEN_EXECUTABLE} ${ZIVO_API_REFERENCE_DIR}/Doxyfile-check
  COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/report-missing-briefs.sh ${ZIVO_API_REFERENCE_DIR}/warnings.log
  COMMAND ${DOXYGEN_EXECUTABLE} ${ZIVO_API_REFERENCE_DIR}/Doxyfile-pages
  WORKING_DIRECTORY ${ZIVO_API_REFERENCE_DIR}
  COMMENT "API reference: ${ZIVO_API_REFERENCE_DIR}/html/index.html" VERBATIM)
install(DIRECTORY ${ZIVO_API_REFERENCE_DIR}/html/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libzivo-dev/html
        COMPONENT dev OPTIONAL)
