# The game binary itself: a scripted session and a save folder it cannot use.
if(TARGET quayholm)
  set(QH_SESSION_DIR ${CMAKE_CURRENT_BINARY_DIR}/game-sessions)
  add_test(NAME game_headless_first_town
    COMMAND $<TARGET_FILE:quayholm> --headless --save-dir ${QH_SESSION_DIR}/first_town
      --script ${CMAKE_CURRENT_SOURCE_DIR}/game/sessions/first_town.txt
    WORKING_DIRECTORY ${QH_SESSION_DIR})
  set_tests_properties(game_headless_first_town PROPERTIES LABELS game
    FIXTURES_SETUP game_first_town)
  file(MAKE_DIRECTORY ${QH_SESSION_DIR})
  add_test(NAME game_headless_first_town_clean
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${QH_SESSION_DIR}/first_town)
  set_tests_properties(game_headless_first_town_clean PROPERTIES LABELS game
    FIXTURES_SETUP game_first_town_clean)
  set_tests_properties(game_headless_first_town PROPERTIES FIXTURES_REQUIRED game_first_town_clean)

  # Refused with its reason and exit code 1, not any failure (a crash says otherwise).
  add_test(NAME game_headless_unusable_save_dir
    COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/exits_with.cmake --
      $<TARGET_FILE:quayholm> --headless --save-dir /proc/quayholm-nowhere --after 0.1)
  set_tests_properties(game_headless_unusable_save_dir PROPERTIES LABELS game
    PASS_REGULAR_EXPRESSION "^exit 1: quayholm: cannot use the save folder /proc/quayholm-nowhere: ")

  # A folder given as the script runs nothing, so it must not pass for a session.
  add_test(NAME game_headless_script_is_a_folder
    COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/exits_with.cmake --
      $<TARGET_FILE:quayholm> --headless --save-dir ${QH_SESSION_DIR}/script_folder
      --script ${CMAKE_CURRENT_SOURCE_DIR}/game/sessions)
  set_tests_properties(game_headless_script_is_a_folder PROPERTIES LABELS game
    PASS_REGULAR_EXPRESSION "^exit 1: quayholm: the script .*/game/sessions is a folder, not a file")
endif()
