# The town's tests: placement, platforms, blocks, railings, ornaments, removal
# and the roofs (roofs/), played on the real scene "Main" through the game fixture.
if(TARGET qh_test_support)
  qh_layer_tests(town qh_test_support)
endif()
