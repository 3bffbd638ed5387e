# The renderer's tests draw offscreen through the desktop backend's GLES context.
if(TARGET render_tests AND TARGET qh_platform_sdl)
  target_link_libraries(render_tests PRIVATE qh_platform_sdl)
  target_include_directories(render_tests SYSTEM PRIVATE /usr/include/stb)
  # No X server in CI: SDL's offscreen driver gives Mesa's GLES through EGL.
  set(QH_RENDER_ENV ${CMAKE_CURRENT_BINARY_DIR}/render_tests_env.cmake)
  # The tests that boot the whole game before they draw, and the block
  # colours over the sea, now and then end with LeakSanitizer's own tracer
  # crashing on the GL driver's dynamic TLS at exit when ctest runs them (the
  # tests themselves pass); leak checks stay on for every other render test,
  # and the same games run headless with them in the game tests. Mesa's software rasterizer
  # draws on the test's own thread (LP_NUM_THREADS=0): its worker threads are
  # what that tracer trips over at exit, and one thread is as quick for
  # pictures this small.
  file(WRITE ${QH_RENDER_ENV}
    "foreach(t IN LISTS render_tests_TESTS)\n"
    "  if(t MATCHES \"^(BlockInGame|BlockColour|TownLook|CoveredPicture|ShadowQuality|LateFontInGame|LateFontAtStart|InterfacePicture|SkyPicture|GamePicture|RestingPicture)\\\\.\")\n"
    "    set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"SDL_VIDEODRIVER=offscreen;LP_NUM_THREADS=0;ASAN_OPTIONS=detect_leaks=0\")\n"
    "  else()\n"
    "    set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"SDL_VIDEODRIVER=offscreen;LP_NUM_THREADS=0\")\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${QH_RENDER_ENV})
endif()
# The program tests start the game itself.
if(TARGET render_tests AND TARGET quayholm)
  add_dependencies(render_tests quayholm)
endif()
