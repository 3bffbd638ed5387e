# The helpers the platform backends share (the locale table); the desktop
# backend's own tests are in sdl/.
file(GLOB QH_PLATFORM_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(platform_tests ${QH_PLATFORM_TEST_SOURCES})
target_include_directories(platform_tests PRIVATE ${QH_SRC} ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(platform_tests PRIVATE qh_platform_common GTest::gtest GTest::gtest_main qh_warnings)
gtest_discover_tests(platform_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS platform)

# The desktop backend: input, controls, services and notifications, under SDL's
# offscreen driver (no X server in CI).
if(TARGET qh_platform_sdl AND TARGET qh_test_support)
  file(GLOB QH_PLATFORM_SDL_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sdl/*.cpp)
  add_executable(platform_sdl_tests ${QH_PLATFORM_SDL_TEST_SOURCES})
  target_include_directories(platform_sdl_tests PRIVATE ${QH_SRC} ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(platform_sdl_tests PRIVATE qh_platform_sdl qh_test_support
                        GTest::gtest GTest::gtest_main qh_warnings)
  target_compile_definitions(platform_sdl_tests PRIVATE
    QH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QH_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The controls boot the whole game; LeakSanitizer's tracer trips over the GL
  # driver's thread storage at exit there, as in the render tests.
  set(QH_PLATFORM_SDL_ENV ${CMAKE_CURRENT_BINARY_DIR}/platform_sdl_tests_env.cmake)
  file(WRITE ${QH_PLATFORM_SDL_ENV}
    "foreach(t IN LISTS platform_sdl_tests_TESTS)\n"
    "  if(t MATCHES \"^DesktopControls\\\\.\")\n"
    "    set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"SDL_VIDEODRIVER=offscreen;LP_NUM_THREADS=0;ASAN_OPTIONS=detect_leaks=0\")\n"
    "  else()\n"
    "    set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"SDL_VIDEODRIVER=offscreen;LP_NUM_THREADS=0\")\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${QH_PLATFORM_SDL_ENV})
  gtest_discover_tests(platform_sdl_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS platform)
endif()

# The desktop game's reminders against a real `systemd --user` of its own, in
# private namespaces (root only; skipped elsewhere).
find_package(Python3 COMPONENTS Interpreter QUIET)
if(TARGET quayholm AND TARGET qh_platform_sdl AND Python3_Interpreter_FOUND)
  set(QH_REMINDER_TESTS "")
  if(TARGET platform_sdl_tests)
    set(QH_REMINDER_TESTS $<TARGET_FILE:platform_sdl_tests>)
  endif()
  add_test(NAME platform_reminder_timers_live
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/reminder_timers_live.py
      $<TARGET_FILE:quayholm> ${QH_REMINDER_TESTS})
  # Every place the game looks for its icon, as the game at that path would.
  set(QH_ICON_FILES "$<TARGET_FILE_DIR:quayholm>/quayholm.png"
    "$<TARGET_PROPERTY:qh_platform_sdl,QH_BUILD_ICON>"
    "$<TARGET_FILE_DIR:quayholm>/../$<TARGET_PROPERTY:qh_platform_sdl,QH_ICON_IN_PREFIX>"
    "$<TARGET_PROPERTY:qh_platform_sdl,QH_INSTALLED_ICON>")
  list(JOIN QH_ICON_FILES ":" QH_ICON_FILES)
  set_tests_properties(platform_reminder_timers_live PROPERTIES LABELS platform
    SKIP_RETURN_CODE 77 TIMEOUT 240 ENVIRONMENT "QH_ICON_FILES=${QH_ICON_FILES}")
endif()
