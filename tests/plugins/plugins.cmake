# Plug-ins for tests to install (support/plugins.h). A test program that does so NEEDS test_plugins.

set(test_plugin_folder ${CMAKE_CURRENT_BINARY_DIR}/plugins)
target_compile_definitions(lumivane_test_support PRIVATE
  LUMIVANE_TEST_PLUGIN_FOLDER="${test_plugin_folder}")
target_link_libraries(lumivane_test_support PUBLIC ${CMAKE_DL_LIBS})
add_custom_target(test_plugins)

# Builds NAME.so.
function(lumivane_test_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEFINES")
  add_library(${name} MODULE ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ${arg_DEFINES})
  target_link_libraries(${name} PRIVATE lumivane_headers)
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${test_plugin_folder})
  add_dependencies(test_plugins ${name})
endfunction()

lumivane_test_plugin(list_cmm SOURCES plugins/scripted_cmm.cpp)
lumivane_test_plugin(full_cmm SOURCES plugins/scripted_cmm.cpp DEFINES WITH_ALL_ENTRIES)
lumivane_test_plugin(image_probe SOURCES plugins/probe_plugin.cpp)
target_link_libraries(image_probe PRIVATE lumivane)
