# One library per floor of tools/floors.list, bottom first, each linking only the floor below
# it (and so everything under that). In the Windows tree a floor's library holds its win/ half
# too: the operations' rows name their panel callbacks, so the two halves are one unit there.
# A link check per floor takes every object of the floor and only the floors below, so a call
# that climbs fails to build rather than waiting for a test to find it; a failing one names its
# floor.

# Every floor's folders, bottom first, from tools/floors.list; QV_APART_<name> holds what a
# folder apart stands on.
function(qv_read_floors)
  file(STRINGS ${PROJECT_SOURCE_DIR}/tools/floors.list lines)
  set(floors "")
  set(apart "")
  foreach(line ${lines})
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "->")
      continue()
    endif()
    if(line MATCHES "^([^:]+):(.*)$")
      string(STRIP "${CMAKE_MATCH_1}" name)
      string(REPLACE " " ";" below "${CMAKE_MATCH_2}")
      list(FILTER below EXCLUDE REGEX "^$")
      list(APPEND apart ${name})
      set(QV_APART_${name} ${below} PARENT_SCOPE)
    else()
      string(REPLACE " " ";" folders "${line}")
      list(APPEND floors ${folders})
    endif()
  endforeach()
  set(QV_FLOORS ${floors} PARENT_SCOPE)
  set(QV_APART ${apart} PARENT_SCOPE)
endfunction()

# A floor's library target name: qv_ and the folder.
function(qv_floor_target folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} qv_${name} PARENT_SCOPE)
endfunction()

# The folder's sources: its portable files, and (Windows tree) its win/ files, leaving out
# the entry points and modules that the deliverables build on their own, the windows of a
# folder apart (its deliverable's) and any subfolder that is a floor of its own.
function(qv_floor_sources folder out)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  set(sources "")
  foreach(file ${found})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${file})
    if(rel MATCHES "/modules/|/win/main/|/win/eztw32/")
      continue()
    endif()
    if(rel MATCHES "/win/" AND (NOT QV_WIN OR folder IN_LIST QV_APART))
      continue()
    endif()
    set(inner FALSE)
    foreach(other ${QV_FLOORS} ${QV_APART})
      if(NOT other STREQUAL folder AND rel MATCHES "^${other}/" AND other MATCHES "^${folder}/")
        set(inner TRUE)
      endif()
    endforeach()
    if(NOT inner)
      list(APPEND sources ${file})
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(qv_floor_library folder below)
  qv_floor_target(${folder} target)
  qv_floor_sources(${folder} sources)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(QV_WIN)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/resources)
  endif()
  target_compile_options(${target} PRIVATE ${QV_WARNINGS})
  if(below)
    target_link_libraries(${target} PUBLIC ${below})
  endif()
endfunction()

# An executable of every object of the floor over the floors below: it links only when the
# floor calls nothing above it.
function(qv_floor_check folder)
  qv_floor_target(${folder} target)
  get_target_property(below ${target} INTERFACE_LINK_LIBRARIES)
  if(NOT below)
    set(below "")
  endif()
  add_executable(${target}_stands ${PROJECT_SOURCE_DIR}/cmake/floorcheck.cpp)
  target_link_libraries(${target}_stands PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>" ${below})
  set_target_properties(${target}_stands PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floorcheck
                        RULE_LAUNCH_LINK "${CMAKE_COMMAND} -DQV_FLOOR=${folder} -P ${PROJECT_SOURCE_DIR}/cmake/FloorLink.cmake --")
endfunction()

macro(qv_build_floors)
  qv_read_floors()
  set(below "")
  foreach(folder ${QV_FLOORS})
    qv_floor_library(${folder} "${below}")
    qv_floor_target(${folder} below)
  endforeach()
  set(QV_TOP_FLOOR ${below})
  # What the tools, fuzz targets and benchmarks link: every floor and every folder apart.
  set(QV_EVERYTHING ${below})
  foreach(folder ${QV_APART})
    qv_floor_target(${folder} t)
    list(APPEND QV_EVERYTHING ${t})
  endforeach()
  foreach(folder ${QV_APART})
    set(under "")
    foreach(floor ${QV_APART_${folder}})
      qv_floor_target(${floor} t)
      list(APPEND under ${t})
    endforeach()
    qv_floor_library(${folder} "${under}")
  endforeach()
endmacro()

# The includes are held by tools/floors, run by every build (a target that is never up to
# date), so a climbing include fails the build as a climbing call does.
macro(qv_check_floors)
  foreach(folder ${QV_FLOORS} ${QV_APART})
    qv_floor_check(${folder})
  endforeach()
  find_program(QV_PYTHON python3 REQUIRED)
  add_custom_target(qv_floor_includes ALL COMMAND ${QV_PYTHON} ${PROJECT_SOURCE_DIR}/tools/floors
                    COMMENT "Checking the floors' includes" VERBATIM)
endmacro()
