# The Windows deliverables and their entry points.

add_executable(Qv WIN32 ${PROJECT_SOURCE_DIR}/shell/win/main/winmain.cpp ${QV_RESOURCES})
target_compile_options(Qv PRIVATE ${QV_WARNINGS})
target_link_libraries(Qv PRIVATE qv_win qv_portable)

# The external format modules, each a self-contained DLL: they reach the program only
# through the callbacks it hands them. Exported undecorated, as the loader looks them up.
function(qv_format_module target output)
  add_library(${target} SHARED ${ARGN} ${PROJECT_SOURCE_DIR}/core/safefile.cpp)
  target_compile_definitions(${target} PRIVATE QV_MODULE_DLL)
  target_compile_options(${target} PRIVATE ${QV_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${target} PRIVATE -Wl,--kill-at)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output} SUFFIX "")
endfunction()

qv_format_module(qvldjpeg QVLDJPEG.DLL ${PROJECT_SOURCE_DIR}/imagefiles/modules/jpegerror.cpp
                 ${PROJECT_SOURCE_DIR}/imagefiles/modules/jpegload.cpp)
target_link_libraries(qvldjpeg PRIVATE JPEG::JPEG)
qv_format_module(qvsvjpeg QVsvJPEG.dll ${PROJECT_SOURCE_DIR}/imagefiles/modules/jpegerror.cpp
                 ${PROJECT_SOURCE_DIR}/imagefiles/modules/jpegsave.cpp)
target_link_libraries(qvsvjpeg PRIVATE JPEG::JPEG)
qv_format_module(qvldtiff QVldTIFF.dll ${PROJECT_SOURCE_DIR}/imagefiles/modules/tiffmodule.cpp)
target_link_libraries(qvldtiff PRIVATE TIFF::TIFF JPEG::JPEG ZLIB::ZLIB)
