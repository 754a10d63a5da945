# The window backend's probe: checks it and measures its idle CPU and click latency under a
# virtual X display (tools/measure_window.sh runs the measurements).
if(QUINTRIX_WINDOW)
  find_package(Threads REQUIRED)
  # The probe reads what the X server shows, past what the renderer believes.
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  add_executable(quintrix-window-probe tools/window_probe.cpp)
  target_link_libraries(quintrix-window-probe PRIVATE quintrix_sdl)
  target_link_libraries(quintrix-window-probe PRIVATE Threads::Threads PkgConfig::X11)
  find_program(XVFB_RUN xvfb-run)
  if(QUINTRIX_TESTS AND XVFB_RUN)
    add_test(NAME window_probe
      COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1200x24" $<TARGET_FILE:quintrix-window-probe> check)
    # SDL's system libraries (D-Bus) keep some memory to the end; that is no leak of ours.
    set_tests_properties(window_probe PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
