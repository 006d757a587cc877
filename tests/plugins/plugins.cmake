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

# The engine of docs/plugins.md, built from the page's own code and manifest.
set(plugin_page ${PROJECT_SOURCE_DIR}/docs/plugins.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${plugin_page})
file(READ ${plugin_page} page)
string(REGEX MATCH "```c\n([^`]*)```" code "${page}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/negative.c "${CMAKE_MATCH_1}")
string(REGEX MATCH "```json\n([^`]*)```" manifest "${page}")
file(WRITE ${test_plugin_folder}/negative.json "${CMAKE_MATCH_1}")
lumivane_test_plugin(negative SOURCES ${CMAKE_CURRENT_BINARY_DIR}/negative.c)
# The page compiles it as a reader would, without warnings about the arguments it does not use.
target_compile_options(negative PRIVATE -Wno-unused-parameter)
