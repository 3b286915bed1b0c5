# The library's layers (the table is in src/CMakeLists.txt). Includes are written from src/, so each
# layer gets an include folder of its own, ${ZIVO_LAYERS_DIR}/<layer>, holding links to the folders
# of src/ it may see and nothing else: an include of a higher layer is not found.
set(ZIVO_LAYERS_DIR ${PROJECT_BINARY_DIR}/layers)

# zivo_layer(<layer> FOLDERS <entries of src/> [SEES <lower layers>])
#   declares a layer: the folders (or files) of src/ it owns, and the layers below it whose entries it
#   sees too; makes its include folder.
function(zivo_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;SEES")
  set(visible ${arg_FOLDERS})
  foreach(lower ${arg_SEES})
    get_property(lowerFolders GLOBAL PROPERTY ZIVO_LAYER_FOLDERS_${lower})
    if(NOT lowerFolders)
      message(FATAL_ERROR "layer ${layer} sees ${lower}, which is not declared before it")
    endif()
    list(APPEND visible ${lowerFolders})
  endforeach()
  set_property(GLOBAL PROPERTY ZIVO_LAYER_FOLDERS_${layer} ${arg_FOLDERS})
  set_property(GLOBAL APPEND PROPERTY ZIVO_LAYERS ${layer})

  # Made afresh at each configure, so a folder a layer no longer sees is gone from it.
  set(dir ${ZIVO_LAYERS_DIR}/${layer})
  file(REMOVE_RECURSE ${dir})
  foreach(entry ${visible})
    get_filename_component(parent ${dir}/${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    # A folder that does not exist yet is linked all the same: its units' headers are seen once it has some.
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${entry} ${dir}/${entry} SYMBOLIC)
  endforeach()
endfunction()

# zivo_layer_sources(<sources relative to src/>)
#   sorts the units into the layers whose folders hold them: ZIVO_LAYER_SOURCES_<layer> in the caller,
#   as paths relative to src/. A unit outside every layer's folders stops the configure.
function(zivo_layer_sources)
  get_property(layers GLOBAL PROPERTY ZIVO_LAYERS)
  set(left ${ARGN})
  foreach(layer ${layers})
    get_property(folders GLOBAL PROPERTY ZIVO_LAYER_FOLDERS_${layer})
    set(mine)
    foreach(folder ${folders})
      foreach(source ${left})
        string(FIND "${source}" "${folder}/" at)
        if(at EQUAL 0)
          list(APPEND mine ${source})
        endif()
      endforeach()
    endforeach()
    if(mine)
      list(REMOVE_ITEM left ${mine})
    endif()
    set(ZIVO_LAYER_SOURCES_${layer} ${mine} PARENT_SCOPE)
  endforeach()
  if(left)
    list(JOIN left ", " names)
    message(FATAL_ERROR "no layer owns ${names}: add its folder to a layer in src/CMakeLists.txt")
  endif()
endfunction()

# zivo_layer_includes(<target> <layer>)
#   the layer's include folder as the target's only one of src/. Debug information and __FILE__ name
#   the headers by their place in src/, as when src/ itself was the include folder.
function(zivo_layer_includes target layer)
  target_include_directories(${target} PRIVATE ${ZIVO_LAYERS_DIR}/${layer})
  target_compile_options(${target} PRIVATE -ffile-prefix-map=${ZIVO_LAYERS_DIR}/${layer}=${PROJECT_SOURCE_DIR}/src)
endfunction()

# zivo_layer_objects(<target> <layer> <sources>...)
#   an object target compiled as the layer's portable units are: its include folder, hidden symbols,
#   the warnings, the portable dependencies (zivo_dependencies).
function(zivo_layer_objects target layer)
  add_library(${target} OBJECT ${ARGN})
  zivo_layer_includes(${target} ${layer})
  target_compile_definitions(${target} PRIVATE ZIVO_BUILDING_LIBRARY)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  zivo_warnings(${target})
  target_link_libraries(${target} PUBLIC zivo_dependencies)
endfunction()
