# The Windows deliverables and their entry points.

add_executable(Qv WIN32 ${PROJECT_SOURCE_DIR}/shell/win/main/winmain.cpp ${QV_RESOURCES})
target_compile_options(Qv PRIVATE ${QV_WARNINGS})
target_link_libraries(Qv PRIVATE qv_win qv_portable)
