# The interface's tests: tools and palettes, camera, menus, rating, tutorial and
# hints, visits, reminders, sky and ambience, played on the real scene "Main"
# through the game fixture.
if(TARGET qh_test_support)
  qh_layer_tests(ui qh_test_support)
endif()
