# Every target links this: one place for warnings, strictness and instrumentation.
add_library(carteggiaria_common INTERFACE)
target_compile_options(carteggiaria_common INTERFACE
  -Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor)
target_compile_definitions(carteggiaria_common INTERFACE
  QT_NO_CONTEXTLESS_CONNECT)
if(CARTEGGIARIA_WERROR)
  target_compile_options(carteggiaria_common INTERFACE -Werror)
endif()

# AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer. Undefined behaviour
# stops the program at the first report, like an ASan error, so a test cannot pass over it.
# g++ leaves an out-of-range float to integer conversion out of "undefined"; clang has it in.
if(CARTEGGIARIA_SANITIZE)
  set(carteggiaria_sanitizers
    -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  target_compile_options(carteggiaria_common INTERFACE
    ${carteggiaria_sanitizers} -fno-omit-frame-pointer)
  target_link_options(carteggiaria_common INTERFACE ${carteggiaria_sanitizers})
endif()

# libFuzzer's coverage hooks in all our code (clang only); the fuzz targets themselves add
# the fuzzer's own main, see fuzz/CMakeLists.txt.
if(CARTEGGIARIA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CARTEGGIARIA_FUZZ needs clang (see scripts/fuzz.sh)")
  endif()
  target_compile_options(carteggiaria_common INTERFACE -fsanitize=fuzzer-no-link)
endif()

target_include_directories(carteggiaria_common INTERFACE ${PROJECT_SOURCE_DIR})
