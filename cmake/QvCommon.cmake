# Warnings, sanitizers and small helpers shared by every folder.

set(QV_WARNINGS -Wall -Wextra -Wshadow -Wno-unused-parameter -Wformat=2 -Werror=format-security
    -Werror=return-type -Werror=implicit-fallthrough)

if(NOT QV_WIN AND NOT QV_BENCH)
  set(QV_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  if(QV_FUZZ)
    list(APPEND QV_SANITIZE -fsanitize=fuzzer-no-link)
  endif()
  add_compile_options(${QV_SANITIZE})
  add_link_options(-fsanitize=address,undefined)
endif()

if(QV_WIN)
  add_compile_definitions(WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 WINVER=0x0601 _CRT_SECURE_NO_WARNINGS)
  # One self-contained executable per deliverable: no MinGW runtime DLLs to ship.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# A portable library: standard C++ only, built in every tree.
function(qv_portable_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QV_WARNINGS})
endfunction()

# A Win32-only library (window and dialog procedures); built only in the win64 tree.
function(qv_win_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/resources)
  target_compile_options(${name} PRIVATE ${QV_WARNINGS})
endfunction()
