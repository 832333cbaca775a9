# How the sanitized tests and the fuzzers run: every finding fails the test, leaks included;
# only what Qt, Qt WebEngine and the libraries under them leak is suppressed (lsan.supp says
# which and why).
set(carteggiaria_sanitizer_dir ${CMAKE_CURRENT_LIST_DIR})
set(carteggiaria_asan_options
  detect_leaks=1 check_initialization_order=1 strict_init_order=1)
set(carteggiaria_sanitizer_environment
  "LSAN_OPTIONS=suppressions=${carteggiaria_sanitizer_dir}/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

# Qt WebEngine frees some of its own objects with the size of another type (sized delete
# inside libQt6WebEngineCore, when a page is destroyed). ASan cannot suppress that check per
# library, so the tests that may show a web page (the GUI ones) run without it. Our code
# would only meet it by deleting through a base class without a virtual destructor, which
# -Wdelete-non-virtual-dtor already refuses at compile time. The renderer processes
# (QtWebEngineProcess) are not instrumented at all: only the program's own process is.
set(carteggiaria_gui_asan_options ${carteggiaria_asan_options} new_delete_type_mismatch=0)

# Under a real X server (the window-manager tests) Qt's xcb plugin loads Mesa's software GL
# driver, which leaks and is unloaded again before the leak report, so its frames can be
# neither named nor suppressed. The sanitized GUI tests keep OpenGL out instead: Qt Quick,
# which draws the web view, renders in software, and xcb loads no GL integration.
set(carteggiaria_gui_qt_environment QT_QUICK_BACKEND=software QT_XCB_GL_INTEGRATION=none)

list(JOIN carteggiaria_asan_options ":" carteggiaria_asan_core)
list(JOIN carteggiaria_gui_asan_options ":" carteggiaria_asan_gui)
set(carteggiaria_sanitizer_core_environment "ASAN_OPTIONS=${carteggiaria_asan_core}")
set(carteggiaria_sanitizer_gui_environment
  "ASAN_OPTIONS=${carteggiaria_asan_gui}" ${carteggiaria_gui_qt_environment})
