# The renderer's tests draw offscreen through the desktop backend's GLES context.
if(TARGET render_tests AND TARGET qh_platform_sdl)
  target_link_libraries(render_tests PRIVATE qh_platform_sdl)
  target_include_directories(render_tests SYSTEM PRIVATE /usr/include/stb)
  # No X server in CI: SDL's offscreen driver gives Mesa's GLES through EGL.
  set(QH_RENDER_ENV ${CMAKE_CURRENT_BINARY_DIR}/render_tests_env.cmake)
  # LeakSanitizer's own tracer crashes at exit in a process that held the GL
  # driver, on the driver's dynamic thread storage (the tests themselves
  # pass). Which tests trip it shifts with the process's layout: a clone in
  # another folder trips others. So no render test runs it; the same games
  # run headless with leak checks in the game tests.
  # Mesa's software rasterizer draws on the test's own thread
  # (LP_NUM_THREADS=0): one thread is as quick for pictures this small.
  file(WRITE ${QH_RENDER_ENV}
    "foreach(t IN LISTS render_tests_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"SDL_VIDEODRIVER=offscreen;LP_NUM_THREADS=0;ASAN_OPTIONS=detect_leaks=0\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${QH_RENDER_ENV})
endif()
# The program tests start the game itself.
if(TARGET render_tests AND TARGET quayholm)
  add_dependencies(render_tests quayholm)
endif()
