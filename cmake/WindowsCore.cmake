# The Windows build of the portable core: the framework's and the client's code that needs
# neither GTK nor WebKitGTK nor the tray, and its unit tests, cross-compiled with MinGW-w64
# (cmake/MinGW-w64.cmake) and run by CTest under wine.
#
# Left out, besides the GTK backend (framework/src/gtk) and everything that only it links
# (the program itself, the setup hook, the start-up task, the test programs):
# - Brotli (no MinGW package in Debian): the asset server and the compressed page assets,
#   so also the compiled-in application definition and its tests (asset_server,
#   page_api_allowlist);
# - PCRE2 (no MinGW package in Debian): the shell-open pattern and its test
#   (shell_open_pattern).
# Boost, nlohmann/json and CLI11 are header-only: the host's headers serve.

if(NOT WIN32)
  message(FATAL_ERROR "the Windows core build needs the MinGW-w64 toolchain file (preset windows-core)")
endif()

add_compile_definitions(_WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)
# One executable per test, without DLLs to find at run time.
add_link_options(-static)

# Only these folders of /usr/include, so that no glibc header is found instead of MinGW's.
set(HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(folder boost nlohmann CLI)
  file(MAKE_DIRECTORY ${HOST_HEADERS})
  file(CREATE_LINK /usr/include/${folder} ${HOST_HEADERS}/${folder} SYMBOLIC)
endforeach()
add_library(host_headers INTERFACE)
target_include_directories(host_headers SYSTEM INTERFACE ${HOST_HEADERS})

find_package(Threads REQUIRED)

set(WINDOWS_CORE_FRAMEWORK_SOURCES
  framework/src/command_line.cpp
  framework/src/fatal.cpp
  framework/src/origin_check.cpp
  framework/src/paths.cpp
  framework/src/read_command_line.cpp
  framework/src/semver.cpp
  framework/src/tasks.cpp
  framework/src/utf8.cpp
  framework/src/web_address.cpp)
list(TRANSFORM WINDOWS_CORE_FRAMEWORK_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
add_library(framework STATIC ${WINDOWS_CORE_FRAMEWORK_SOURCES})
target_include_directories(framework PUBLIC framework/include PRIVATE framework/src)
target_link_libraries(framework PUBLIC host_headers Threads::Threads)

set(WINDOWS_CORE_CLIENT_SOURCES
  client/src/api/command_name.cpp
  client/src/api/config_reader.cpp
  client/src/api/get_user_name.cpp
  client/src/api/json_error.cpp
  client/src/api/json_pull_reader.cpp
  client/src/api/utf16_to_utf8.cpp
  client/src/main/main_window_geometry.cpp
  client/src/main/percent_decode.cpp
  client/src/main/start_address.cpp
  client/src/main/utf8_chars.cpp
  client/src/main/utf8_validation.cpp
  client/src/main/forward_resize.cpp
  client/src/main/zoom.cpp
  client/src/main/zoom_fit.cpp
  client/src/web_api/blocking_tcp_stream.cpp
  client/src/web_api/handshake_answer_check.cpp
  client/src/web_api/pong_only_gate.cpp
  client/src/web_api/ready_connection.cpp
  client/src/web_api/ready_error.cpp
  client/src/web_api/ready_wait.cpp
  client/src/web_api/socket_ops_win32.cpp)
list(TRANSFORM WINDOWS_CORE_CLIENT_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
add_library(client_core STATIC ${WINDOWS_CORE_CLIENT_SOURCES})
target_include_directories(client_core PUBLIC client/src)
target_link_libraries(client_core PUBLIC framework ws2_32 mswsock)

# GoogleTest from Debian's sources, built with the same compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(WINDOWS_CORE_TESTS
  blocking_tcp_stream
  command_line
  command_name
  config_reader
  get_user_name
  main_window_geometry
  origin_check
  percent_decode
  ready_error
  ready_wait
  start_address
  task_runtime
  utf16_to_utf8
  zoom)
enable_testing()
foreach(name ${WINDOWS_CORE_TESTS})
  add_executable(${name}_test ${CMAKE_SOURCE_DIR}/tests/unit/${name}_test.cpp)
  target_link_libraries(${name}_test PRIVATE client_core gtest gmock gtest_main)
  target_include_directories(${name}_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit ${CMAKE_SOURCE_DIR}/framework/src)
  # One wine start per program rather than per case: a start costs far more than a case.
  add_test(NAME windows.${name} COMMAND ${name}_test)
  set_tests_properties(windows.${name} PROPERTIES LABELS windows TIMEOUT 300)
endforeach()
