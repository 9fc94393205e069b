# The external format modules' code as one static library of the native tree, so native tests,
# fuzz targets and benchmarks run the same code the Windows modules are built from.
set(QV_MODULE_SOURCES
    ${PROJECT_SOURCE_DIR}/imagefiles/modules/jpegerror.cpp
    ${PROJECT_SOURCE_DIR}/imagefiles/modules/jpegload.cpp
    ${PROJECT_SOURCE_DIR}/imagefiles/modules/jpegsave.cpp
    ${PROJECT_SOURCE_DIR}/imagefiles/modules/tiffmodule.cpp)

if(NOT QV_WIN)
  add_library(qv_modules STATIC ${QV_MODULE_SOURCES} ${PROJECT_SOURCE_DIR}/imagefiles/modules/nativebind.cpp)
  target_include_directories(qv_modules PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(qv_modules PRIVATE ${QV_WARNINGS})
  target_link_libraries(qv_modules PUBLIC qv_portable TIFF::TIFF JPEG::JPEG ZLIB::ZLIB)
endif()
