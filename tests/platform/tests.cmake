# The helpers the platform backends share (the locale table).
qh_layer_tests(platform qh_platform_common)

# The desktop game's reminders against a real `systemd --user` of its own, in
# private namespaces (root only; skipped elsewhere).
find_package(Python3 COMPONENTS Interpreter QUIET)
if(TARGET quayholm AND TARGET qh_platform_sdl AND Python3_Interpreter_FOUND)
  set(QH_REMINDER_TESTS "")
  if(TARGET render_tests)
    set(QH_REMINDER_TESTS $<TARGET_FILE:render_tests>)
  endif()
  add_test(NAME platform_reminder_timers_live
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/reminder_timers_live.py
      $<TARGET_FILE:quayholm> ${QH_REMINDER_TESTS})
  set_tests_properties(platform_reminder_timers_live PROPERTIES LABELS platform
    SKIP_RETURN_CODE 77 TIMEOUT 240)
endif()
