# The external format modules' code. Natively it is part of the image files' floor and found by the
# modules' file names, as the Windows program finds their DLLs beside it: native tests, fuzz
# targets, benchmarks and tools go through the same load dispatcher for every format.
set(QV_MODULE_SOURCES
    ${PROJECT_SOURCE_DIR}/imagefiles/modules/jpegerror.cpp
    ${PROJECT_SOURCE_DIR}/imagefiles/modules/jpegload.cpp
    ${PROJECT_SOURCE_DIR}/imagefiles/modules/jpegsave.cpp
    ${PROJECT_SOURCE_DIR}/imagefiles/modules/tiffmodule.cpp)

if(NOT QV_WIN)
  target_sources(qv_imagefiles PRIVATE ${QV_MODULE_SOURCES} ${PROJECT_SOURCE_DIR}/imagefiles/modules/nativebind.cpp)
  target_compile_definitions(qv_imagefiles PUBLIC QV_LINKED_FORMAT_MODULES)
  target_link_libraries(qv_imagefiles PUBLIC TIFF::TIFF JPEG::JPEG ZLIB::ZLIB)
endif()
