# Build conventions: sources are picked up by name, so adding a class means
# adding its files.  In each folder:
#   Name.cpp       engine source            NameTest.cpp   unit test
#   NameBench.cpp  Google Benchmark          NameFuzz.cpp   libFuzzer target (testing/fuzz)

set(TESSALY_ROOT ${CMAKE_CURRENT_SOURCE_DIR})

function(tessaly_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${TESSALY_ROOT}/${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "(Test|Bench|Fuzz)\\.cpp$")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(tessaly_objects name)
  tessaly_sources(srcs ${ARGN})
  if(NOT srcs)  # a folder whose classes are not written yet
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${TESSALY_ROOT})
    return()
  endif()
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PUBLIC ${TESSALY_ROOT})
  target_link_libraries(${name} PUBLIC Boost::boost Threads::Threads ${CMAKE_DL_LIBS})
endfunction()

# Static layers of the engine for tests and tools (hidden classes stay
# reachable), so that a folder's tests build without the folders above it.
function(tessaly_layers)
  add_library(tessaly_layer_foundation STATIC ${TESSALY_ROOT}/cmake/empty.cpp)
  target_link_libraries(tessaly_layer_foundation PUBLIC tessaly_foundation)
  add_library(tessaly_layer_devices STATIC ${TESSALY_ROOT}/cmake/empty.cpp)
  target_link_libraries(tessaly_layer_devices PUBLIC tessaly_model tessaly_comm tessaly_layer_foundation)
  add_library(tessaly_layer_files STATIC ${TESSALY_ROOT}/cmake/empty.cpp)
  # The recording file reads and writes the recorder's value types.
  target_link_libraries(tessaly_layer_files PUBLIC tessaly_files tessaly_recording tessaly_layer_devices)
  add_library(tessaly_static STATIC ${TESSALY_ROOT}/cmake/empty.cpp)
  target_link_libraries(tessaly_static PUBLIC tessaly_core tessaly_layer_files)
  foreach(t tessaly_layer_foundation tessaly_layer_devices tessaly_layer_files tessaly_static)
    set_target_properties(${t} PROPERTIES LINKER_LANGUAGE CXX)
  endforeach()
endfunction()

# Simulated devices and test helpers: their own code, on top of the
# foundation only, never linked into the libraries.
function(tessaly_testing_library)
  tessaly_sources(srcs testing)
  add_library(TessalyTesting STATIC ${srcs} ${TESSALY_ROOT}/cmake/empty.cpp)
  target_include_directories(TessalyTesting PUBLIC ${TESSALY_ROOT})
  target_link_libraries(TessalyTesting PUBLIC tessaly_layer_foundation)
endfunction()

# name, labels, layer, folders...  Files named *SlowTest.cpp (tests that
# run with the real, long default timings) form a second binary labelled slow.
function(tessaly_tests name labels layer)
  set(srcs)
  set(slow)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${TESSALY_ROOT}/${dir}/*Test.cpp)
    file(GLOB found_slow CONFIGURE_DEPENDS ${TESSALY_ROOT}/${dir}/*SlowTest.cpp)
    if(found_slow)
      list(REMOVE_ITEM found ${found_slow})
    endif()
    list(APPEND srcs ${found})
    list(APPEND slow ${found_slow})
  endforeach()
  if(slow)
    tessaly_test_binary(${name}_slow "slow" ${layer} ${slow})
  endif()
  if(srcs)
    tessaly_test_binary(${name} "${labels}" ${layer} ${srcs})
  endif()
endfunction()

function(tessaly_test_binary name labels layer)
  set(srcs ${ARGN})
  add_executable(${name} ${srcs} ${TESSALY_ROOT}/testing/gtest/LoopbackOnlyEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${layer} TessalyTesting GTest::gtest GTest::gmock GTest::gtest_main)
  set(props)
  if(labels)
    set(props LABELS "${labels}")
  endif()
  # Tests find the sources; the core's and the bridge's tests also the built
  # shared libraries, to load them by name as a host does.
  if(TARGET TessalyEngine AND name MATCHES "^core_")
    list(APPEND props ENVIRONMENT_MODIFICATION "TESSALY_ENGINE_LIBRARY=set:$<TARGET_FILE:TessalyEngine>")
    add_dependencies(${name} TessalyEngine)
  endif()
  if(TARGET TessalyEngineCLR AND name MATCHES "^bridge_")
    list(APPEND props ENVIRONMENT_MODIFICATION "TESSALY_CLR_LIBRARY=set:$<TARGET_FILE:TessalyEngineCLR>")
    add_dependencies(${name} TessalyEngineCLR)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TESSALY_SOURCE_DIR=${TESSALY_ROOT}" ${props})
endfunction()

function(tessaly_benchmarks)
  file(GLOB_RECURSE benches CONFIGURE_DEPENDS ${TESSALY_ROOT}/foundation/*Bench.cpp
    ${TESSALY_ROOT}/devices/*Bench.cpp ${TESSALY_ROOT}/files/*Bench.cpp ${TESSALY_ROOT}/core/*Bench.cpp
    ${TESSALY_ROOT}/bridge/*Bench.cpp ${TESSALY_ROOT}/testing/*Bench.cpp)
  foreach(src IN LISTS benches)
    get_filename_component(base ${src} NAME_WE)
    add_executable(${base} ${src})
    target_link_libraries(${base} PRIVATE tessaly_bridge_static TessalyTesting benchmark::benchmark)
  endforeach()
endfunction()

function(tessaly_fuzzers)
  file(GLOB fuzzers CONFIGURE_DEPENDS ${TESSALY_ROOT}/testing/fuzz/*Fuzz.cpp)
  foreach(src IN LISTS fuzzers)
    get_filename_component(base ${src} NAME_WE)
    add_executable(${base} ${src})
    target_compile_options(${base} PRIVATE -fsanitize=fuzzer)
    target_link_options(${base} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${base} PRIVATE tessaly_bridge_static TessalyTesting)
  endforeach()
endfunction()

function(tessaly_tools)
  file(GLOB tools CONFIGURE_DEPENDS ${TESSALY_ROOT}/tools/*.cpp)
  foreach(src IN LISTS tools)
    get_filename_component(base ${src} NAME_WE)
    add_executable(${base} ${src})
    target_link_libraries(${base} PRIVATE tessaly_bridge_static TessalyTesting)
  endforeach()
endfunction()
