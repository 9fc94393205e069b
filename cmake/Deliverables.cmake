# The Windows deliverables and their entry points.

add_executable(Qv WIN32 ${PROJECT_SOURCE_DIR}/shell/win/main/winmain.cpp ${QV_RESOURCES})
target_compile_options(Qv PRIVATE ${QV_WARNINGS})
target_link_libraries(Qv PRIVATE ${QV_TOP_FLOOR})

# The AVI worker beside the program: Video for Windows decodes frames in its process, so a
# damaged file or a faulty codec ends the worker and not the program. It takes only the
# records and the mailbox watch it shares with the program, both in headers.
add_executable(qvavird WIN32 ${PROJECT_SOURCE_DIR}/imagefiles/win/main/qvavird.cpp
               ${PROJECT_SOURCE_DIR}/imagefiles/win/main/avidecode.cpp)
target_include_directories(qvavird PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(qvavird PRIVATE ${QV_WARNINGS})
target_link_libraries(qvavird PRIVATE vfw32)
add_dependencies(Qv qvavird)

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
target_link_libraries(qvpal PRIVATE qv_paletteeditor)
set_target_properties(qvpal PROPERTIES PREFIX "" OUTPUT_NAME QVPAL)
add_dependencies(Qv qvpal)

# The installer: its windows and resources over the same portable code the program links
# (the image library, its writers and the copy engine).
file(GLOB QV_SETUP_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/installer/win/*.cpp)
set(QV_SETUP_RESOURCES ${PROJECT_SOURCE_DIR}/resources/qvsetup.rc)
set_source_files_properties(${QV_SETUP_RESOURCES} PROPERTIES OBJECT_DEPENDS
                            "${PROJECT_SOURCE_DIR}/resources/qvsetup_res.h")
add_executable(qvsetup WIN32 ${PROJECT_SOURCE_DIR}/installer/win/main/qvsetup.cpp ${QV_SETUP_SOURCES}
               ${QV_SETUP_RESOURCES})
target_include_directories(qvsetup PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/resources)
target_compile_options(qvsetup PRIVATE ${QV_WARNINGS})
target_link_libraries(qvsetup PRIVATE qv_installer uuid)

# The external format modules, each a self-contained DLL: they reach the program only
# through the callbacks it hands them. Exported undecorated, as the loader looks them up.
function(qv_format_module target output)
  add_library(${target} SHARED ${ARGN} ${PROJECT_SOURCE_DIR}/core/safefile.cpp
              ${PROJECT_SOURCE_DIR}/core/win/safefile_win.cpp ${PROJECT_SOURCE_DIR}/core/filelength.cpp)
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
# The FITS importer, a plug-in module: it exports only "PluginLoad".
qv_format_module(qvfits qvfits.lvp ${PROJECT_SOURCE_DIR}/plugins/fits/fits.cpp)
add_dependencies(Qv qvfits)

# The TWAIN acquisition library the program loads on first use, exported undecorated.
add_library(eztw32 SHARED ${PROJECT_SOURCE_DIR}/shell/win/eztw32/eztw32.cpp ${PROJECT_SOURCE_DIR}/shell/win/eztw32/eztw32.def)
target_include_directories(eztw32 PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(eztw32 PRIVATE ${QV_WARNINGS})
set_target_properties(eztw32 PROPERTIES PREFIX "" OUTPUT_NAME eztw32)
add_dependencies(Qv eztw32)

# The install medium: qvsetup.exe, its logo and the AVI worker beside it (its sample
# application reads AVI files through it), and the product in nt9895\ under the names the copy
# list gives them. Not part of the default build: the logo is written by the program's own
# writer under Wine. A deliverable that has no target yet is left out, as the installer skips
# a missing source.
add_executable(qvsave_win ${PROJECT_SOURCE_DIR}/tests/tools/qvsave.cpp)
target_compile_options(qvsave_win PRIVATE ${QV_WARNINGS})
target_link_libraries(qvsave_win PRIVATE ${QV_TOP_FLOOR})
set_target_properties(qvsave_win PROPERTIES OUTPUT_NAME qvsave)
set(QV_MEDIUM_DIR ${CMAKE_BINARY_DIR}/medium)
set(QV_MEDIUM_FILES
    qvsetup.exe=$<TARGET_FILE:qvsetup>
    qvavird.exe=$<TARGET_FILE:qvavird>
    nt9895/qv.exe=$<TARGET_FILE:Qv>
    nt9895/qvavird.exe=$<TARGET_FILE:qvavird>
    nt9895/qvldjpeg.dll=$<TARGET_FILE:qvldjpeg>
    nt9895/qvldtiff.dll=$<TARGET_FILE:qvldtiff>
    nt9895/qvpal.dll=$<TARGET_FILE:qvpal>
    nt9895/qvsvjpeg.dll=$<TARGET_FILE:qvsvjpeg>
    nt9895/eztw32.dll=$<TARGET_FILE:eztw32>
    $<$<TARGET_EXISTS:qvfits>:nt9895/data/plugins/qvfits.lvp=$<TARGET_FILE:qvfits>>)
add_custom_target(qvsetup_medium
                  COMMAND bash ${PROJECT_SOURCE_DIR}/installer/medium/assemble.sh ${PROJECT_SOURCE_DIR}
                          $<TARGET_FILE:qvsave_win> ${QV_MEDIUM_DIR} ${QV_MEDIUM_FILES}
                  COMMAND_EXPAND_LISTS VERBATIM)
add_dependencies(qvsetup_medium qvsetup Qv qvavird qvldjpeg qvldtiff qvpal qvsvjpeg qvfits eztw32 qvsave_win)
