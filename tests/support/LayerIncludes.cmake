# cmake -DARROWS=LayerArrows.cmake -DROOT=<source dir> -P LayerIncludes.cmake
# Fails when a file of src/LAYER or tests/LAYER includes a header of a layer that LAYER does not
# link. ARROWS sets `layers` and, per layer, `uses_LAYER` (itself and every layer it reaches).
cmake_minimum_required(VERSION 3.20)
include(${ARROWS})

set(faults "")
function(check_folder folder allowed layer)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/([^\"]*)\".*" "\\1;\\2" parts "${line}")
      list(GET parts 0 target)
      list(GET parts 1 header)
      if(target IN_LIST layers AND NOT target IN_LIST allowed)
        file(RELATIVE_PATH shown ${ROOT} ${file})
        list(JOIN allowed ", " may)
        set(faults "${faults}${shown} includes \"${target}/${header}\", but ${layer} may use only ${may}\n")
      endif()
    endforeach()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
  check_folder(src/${layer} "${uses_${layer}}" ${layer})
  check_folder(tests/${layer} "${uses_${layer}}" "the ${layer} tests")
endforeach()
# The shared helpers are linked into every test program, the engine's too.
check_folder(tests/support "${uses_engine}" "tests/support")

if(faults)
  message(FATAL_ERROR "Includes against the layer arrows (the link lines in CMakeLists.txt):\n${faults}")
endif()
list(LENGTH layers count)
message(STATUS "Every include of the ${count} layers follows the arrows")
