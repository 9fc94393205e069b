# Warnings, sanitizers and dependencies shared by every target.

set(QV_WARNINGS -Wall -Wextra -Wshadow -Wno-unused-parameter -Wformat=2 -Werror=format-security
    -Werror=return-type -Werror=implicit-fallthrough)

if(NOT QV_WIN AND NOT QV_BENCH AND QV_TSAN)
  # The banded runs' threads: data races instead of memory faults.
  set(QV_SANITIZE -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${QV_SANITIZE})
  add_link_options(-fsanitize=thread)
elseif(NOT QV_WIN AND NOT QV_BENCH)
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

# zlib, libpng, libmng, libjpeg and libtiff: Debian's natively, the cross-built static ones
# (tools/build-deps-mingw) for Windows. QV_IMAGE_LIBRARIES lists them in link order.
macro(qv_find_dependencies)
  find_package(ZLIB REQUIRED)
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  find_package(TIFF REQUIRED)
  find_path(MNG_INCLUDE_DIR libmng.h REQUIRED)
  find_library(MNG_LIBRARY NAMES mng REQUIRED)
  set(QV_IMAGE_LIBRARIES ${MNG_LIBRARY} TIFF::TIFF PNG::PNG JPEG::JPEG ZLIB::ZLIB)
  include_directories(SYSTEM ${MNG_INCLUDE_DIR})
endmacro()
