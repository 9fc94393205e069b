# The Windows deliverables and their entry points.

add_executable(Qv WIN32 ${PROJECT_SOURCE_DIR}/shell/win/main/winmain.cpp ${QV_RESOURCES})
target_compile_options(Qv PRIVATE ${QV_WARNINGS})
target_link_libraries(Qv PRIVATE qv_win qv_portable)

# The palette-editor library: its windows and resources over the same portable code the
# program links. The colour discs are drawn at build time from the HSL formula.
find_program(QV_PYTHON python3 REQUIRED)
set(QV_PAL_DISC_DIR ${CMAKE_BINARY_DIR}/qvpal)
set(QV_PAL_DISCS ${QV_PAL_DISC_DIR}/paldisc910.bmp ${QV_PAL_DISC_DIR}/paldisc912.bmp ${QV_PAL_DISC_DIR}/paldisc913.bmp)
add_custom_command(OUTPUT ${QV_PAL_DISCS}
                   COMMAND ${QV_PYTHON} ${PROJECT_SOURCE_DIR}/tools/paldisc.py ${QV_PAL_DISC_DIR}
                   DEPENDS ${PROJECT_SOURCE_DIR}/tools/paldisc.py VERBATIM)
file(GLOB QV_PAL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/paletteeditor/win/*.cpp)
set(QV_PAL_RESOURCES ${PROJECT_SOURCE_DIR}/resources/qvpal.rc)
set_source_files_properties(${QV_PAL_RESOURCES} PROPERTIES OBJECT_DEPENDS
                            "${QV_PAL_DISCS};${PROJECT_SOURCE_DIR}/resources/qvpal_res.h;${PROJECT_SOURCE_DIR}/resources/dragop.cur")
add_library(qvpal SHARED ${QV_PAL_SOURCES} ${PROJECT_SOURCE_DIR}/paletteeditor/win/qvpal.def ${QV_PAL_RESOURCES}
            ${QV_PAL_DISCS})
target_include_directories(qvpal PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/resources ${QV_PAL_DISC_DIR})
target_compile_options(qvpal PRIVATE ${QV_WARNINGS})
target_link_libraries(qvpal PRIVATE qv_portable qv_win)
set_target_properties(qvpal PROPERTIES PREFIX "" OUTPUT_NAME QVPAL)
add_dependencies(Qv qvpal)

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
