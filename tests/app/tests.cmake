# Option parsing of `quayholm` and the save folder it settles on.
add_executable(app_tests ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp ${CMAKE_CURRENT_LIST_DIR}/save_folder_test.cpp
  ${QH_SRC}/app/options.cpp ${QH_SRC}/app/game_save_folder.cpp)
target_link_libraries(app_tests PRIVATE qh_save)
target_include_directories(app_tests PRIVATE ${QH_SRC})
target_compile_definitions(app_tests PRIVATE QH_VERSION="${PROJECT_VERSION}")
target_link_libraries(app_tests PRIVATE GTest::gtest GTest::gtest_main qh_warnings)
gtest_discover_tests(app_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS app)

# One script, one meaning: the example of docs/scripting.md dumps the same state
# headless and in the offscreen window.
if(TARGET quayholm AND TARGET qh_platform_sdl)
  add_test(NAME app_script_same_in_window_and_headless
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:quayholm>
      -DDOC=${CMAKE_SOURCE_DIR}/docs/scripting.md
      -DDIR=${CMAKE_CURRENT_BINARY_DIR}/script-modes
      -P ${CMAKE_CURRENT_LIST_DIR}/script_modes.cmake)
  # LeakSanitizer's tracer trips over the GL driver's thread storage at exit.
  set_tests_properties(app_script_same_in_window_and_headless PROPERTIES LABELS app
    ENVIRONMENT ASAN_OPTIONS=detect_leaks=0)
endif()
