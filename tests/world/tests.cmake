# The lower layer: the town grid's cell codes and the piece-kind table the town
# fills (its registrations come with the game fixture's libraries).
if(TARGET qh_test_support)
  qh_layer_tests(world qh_test_support)
endif()
