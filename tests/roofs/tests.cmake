# The roof tests: shapes, trims, refusals and their neighbours' reactions, played
# on the real scene "Main" through the game fixture, each checked after a restart.
if(TARGET qh_test_support)
  qh_layer_tests(roofs qh_test_support)
endif()
