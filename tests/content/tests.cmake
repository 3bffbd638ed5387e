# Content tests. The unit tests run in content_tests when the game fixture exists;
# without it they get a program of their own. The town picture needs the
# renderer and the desktop backend's offscreen GLES context.
file(GLOB QH_CONTENT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
if(NOT TARGET content_tests AND QH_CONTENT_TEST_SOURCES)
  add_executable(content_tests ${QH_CONTENT_TEST_SOURCES})
  target_include_directories(content_tests PRIVATE ${QH_SRC} ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(content_tests PRIVATE qh_content qh_platform_headless
                        GTest::gtest GTest::gtest_main qh_warnings)
  target_compile_definitions(content_tests PRIVATE QH_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(content_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS content)
endif()

if(TARGET qh_render AND TARGET qh_platform_sdl AND TARGET qh_test_support
   AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/../render/gl_fixture.cpp)
  file(GLOB QH_CONTENT_DESKTOP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/desktop/*.cc)
  add_executable(content_desktop_tests ${QH_CONTENT_DESKTOP_SOURCES}
                 ${CMAKE_CURRENT_LIST_DIR}/../render/gl_fixture.cpp)
  target_include_directories(content_desktop_tests PRIVATE ${QH_SRC} ${CMAKE_CURRENT_LIST_DIR}/..)
  target_include_directories(content_desktop_tests SYSTEM PRIVATE /usr/include/stb)
  target_link_libraries(content_desktop_tests PRIVATE qh_content qh_test_support qh_render
                        qh_platform_sdl GTest::gtest GTest::gtest_main qh_warnings)
  target_compile_definitions(content_desktop_tests PRIVATE QH_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(QH_CONTENT_DESKTOP_ENV ${CMAKE_CURRENT_BINARY_DIR}/content_desktop_tests_env.cmake)
  file(WRITE ${QH_CONTENT_DESKTOP_ENV}
    "foreach(t IN LISTS content_desktop_tests_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT SDL_VIDEODRIVER=offscreen)\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${QH_CONTENT_DESKTOP_ENV})
  gtest_discover_tests(content_desktop_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS content)
endif()
