# The part of this folder that needs no GoogleTest, and so also serves the fuzzers and the benchmark.
add_library(lumivane_fixtures STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sample_profiles.cpp ${CMAKE_CURRENT_LIST_DIR}/sandbox.cpp)
target_link_libraries(lumivane_fixtures PUBLIC lumivane_icc)
