# Save store: the reference serializer side of the interop test, and the save
# inspector for the command-line tests.
if(TARGET save_tests)
  find_program(QH_MCS mcs)
  find_program(QH_MONO mono)
  if(QH_MCS AND QH_MONO)
    set(QH_INTEROP_EXE ${CMAKE_CURRENT_BINARY_DIR}/save_interop.exe)
    add_custom_command(
      OUTPUT ${QH_INTEROP_EXE}
      COMMAND ${QH_MCS} -nologo -optimize+ -out:${QH_INTEROP_EXE}
              ${CMAKE_CURRENT_SOURCE_DIR}/save/interop/Interop.cs
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/save/interop/Interop.cs
      COMMENT "Compiling the save interop reference program")
    add_custom_target(save_interop_exe DEPENDS ${QH_INTEROP_EXE})
    add_dependencies(save_tests save_interop_exe)
    target_compile_definitions(save_tests PRIVATE QH_MONO="${QH_MONO}" QH_INTEROP_EXE="${QH_INTEROP_EXE}")
  endif()
  if(TARGET quayholm-save)
    add_dependencies(save_tests quayholm-save)
    target_compile_definitions(save_tests PRIVATE QH_SAVE_TOOL="$<TARGET_FILE:quayholm-save>")
  endif()
endif()
