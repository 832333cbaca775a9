# Every target links this: one place for warnings and strictness.
add_library(carteggiaria_common INTERFACE)
target_compile_options(carteggiaria_common INTERFACE
  -Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor)
target_compile_definitions(carteggiaria_common INTERFACE
  QT_NO_CONTEXTLESS_CONNECT)
if(CARTEGGIARIA_WERROR)
  target_compile_options(carteggiaria_common INTERFACE -Werror)
endif()
if(CARTEGGIARIA_ASAN)
  target_compile_options(carteggiaria_common INTERFACE -fsanitize=address -fno-omit-frame-pointer)
  target_link_options(carteggiaria_common INTERFACE -fsanitize=address)
endif()
target_include_directories(carteggiaria_common INTERFACE ${PROJECT_SOURCE_DIR})
