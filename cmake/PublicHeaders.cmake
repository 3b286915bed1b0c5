# The headers other applets build against: the frame, the clients, the utility library and the
# view contract. Each must compile on its own; zivo_header_check proves it with one unit per header.
set(ZIVO_SRC ${PROJECT_SOURCE_DIR}/src)
file(GLOB_RECURSE ZIVO_PUBLIC_HEADERS CONFIGURE_DEPENDS RELATIVE ${ZIVO_SRC}
     ${ZIVO_SRC}/frame/*.h ${ZIVO_SRC}/clients/*.h ${ZIVO_SRC}/utils/*.h)
list(FILTER ZIVO_PUBLIC_HEADERS EXCLUDE REGEX "(Internal|Linux|Platform|NumberParsing|TextDecoding|SystemRoot|Testing)[^/]*\\.h$")
list(APPEND ZIVO_PUBLIC_HEADERS htmlview/engine/HtmlView.h htmlview/engine/HtmlViewTypes.h
     htmlview/engine/HtmlViewController.h htmlview/engine/MainThread.h)
list(APPEND ZIVO_PUBLIC_HEADERS ZivoExport.h zivo.h)

set(ZIVO_HEADER_CHECK_SOURCES)
foreach(header ${ZIVO_PUBLIC_HEADERS})
  string(MAKE_C_IDENTIFIER ${header} unit)
  set(source ${CMAKE_BINARY_DIR}/header_check/${unit}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n#include \"${header}\"\n")
  list(APPEND ZIVO_HEADER_CHECK_SOURCES ${source})
endforeach()
add_library(zivo_header_check OBJECT ${ZIVO_HEADER_CHECK_SOURCES})
target_include_directories(zivo_header_check PRIVATE ${ZIVO_SRC})
zivo_warnings(zivo_header_check)

foreach(header ${ZIVO_PUBLIC_HEADERS})
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${ZIVO_SRC}/${header} DESTINATION include/zivo/${dir} COMPONENT dev)
endforeach()
