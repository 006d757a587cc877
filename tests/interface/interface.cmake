# The public headers as a C compiler sees them.

add_executable(c_client interface/c_client.c)
target_link_libraries(c_client PRIVATE lumivane)
target_compile_options(c_client PRIVATE -std=c11 -pedantic)
add_test(NAME Interface.CProgramLinksAndRuns COMMAND c_client)

add_executable(worlds_client interface/worlds_client.c)
target_link_libraries(worlds_client PRIVATE lumivane)
target_compile_options(worlds_client PRIVATE -std=c11 -pedantic)
set(worlds_client_world ${CMAKE_CURRENT_BINARY_DIR}/worlds-client-world)
file(MAKE_DIRECTORY ${worlds_client_world})
add_test(NAME Interface.ACProgramMatchesChecksNamesAndLinks
  COMMAND worlds_client ${worlds_client_world})
set_tests_properties(Interface.ACProgramMatchesChecksNamesAndLinks PROPERTIES
  ENVIRONMENT "LUMIVANE_ROOT=${worlds_client_world}")

set(check_sizes ${CMAKE_C_COMPILER} -std=c11 -fsyntax-only -I${PROJECT_SOURCE_DIR}/include
  ${CMAKE_CURRENT_SOURCE_DIR}/interface/record_sizes.c)
add_test(NAME Interface.RecordSizesOnThisHost COMMAND ${check_sizes})
if(CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
  add_test(NAME Interface.RecordSizesOn32BitTarget COMMAND ${check_sizes} -m32 -ffreestanding)
endif()

add_executable(unloading interface/unloading.c)
target_link_libraries(unloading PRIVATE lumivane_headers ${CMAKE_DL_LIBS})
add_test(NAME Interface.UnloadingLeavesWorkerThreadsUnharmed
  COMMAND unloading $<TARGET_FILE:lumivane>)
set_tests_properties(Interface.UnloadingLeavesWorkerThreadsUnharmed PROPERTIES
  ENVIRONMENT "ZELPHCMM_THREADCOUNT=4;LUMIVANE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/unloading-world")

# Sanitizers add symbols and start-up code of their own.
if(NOT LUMIVANE_SANITIZERS)
  add_test(NAME Interface.ExportsWhatTheHeadersDeclareAndRunsNothingAtLoadOrExit
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/interface/check_symbols ${CMAKE_C_COMPILER}
      ${PROJECT_SOURCE_DIR}/include $<TARGET_FILE:lumivane>)
endif()

# Every exported call, given missing and absurd arguments.
lumivane_tests(interface_tests LINK lumivane FOLDERS interface NEEDS test_plugins)
target_compile_definitions(interface_tests PRIVATE
  LUMIVANE_TEST_PLUGIN_FOLDER="${test_plugin_folder}")
