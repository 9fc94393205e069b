# The launcher of a floor's link check: runs the link given after "--" and, when it fails,
# names the floor whose objects call above it. QV_FLOOR: the floor's folder.
set(command "")
set(taking FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(taking)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(taking TRUE)
  endif()
endforeach()
execute_process(COMMAND ${command} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "floors: ${QV_FLOOR}/ climbs: its code calls something that only a folder above it on "
                      "tools/floors.list defines (the undefined references above name the calls)")
endif()
