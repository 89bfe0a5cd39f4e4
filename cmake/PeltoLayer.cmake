# One static library per layer, made of every source in its folder.
function(pelto_layer name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h")
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
        # A layer not written yet still links, so that the layers above build.
        add_library(pelto_${name} INTERFACE)
        target_include_directories(pelto_${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(pelto_${name} INTERFACE ${ARG_DEPENDS})
        return()
    endif()
    add_library(pelto_${name} STATIC ${sources})
    target_include_directories(pelto_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(pelto_${name} PUBLIC ${ARG_DEPENDS})
    target_compile_options(pelto_${name} PRIVATE -Wall -Wextra)
endfunction()

# Static libraries may depend on each other in a cycle.
function(pelto_link_layers from to)
    get_target_property(type pelto_${from} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
        target_link_libraries(pelto_${from} PUBLIC pelto_${to})
    endif()
endfunction()

# One GoogleTest executable per layer, made of every test in its folder.
function(pelto_layer_tests name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE ${ARG_DEPENDS} pelto_test_support GTest::gtest GTest::gmock)
    target_compile_options(${name}_tests PRIVATE -Wall -Wextra)
    gtest_discover_tests(${name}_tests
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "PELTO_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output" LABELS "${name}")
endfunction()
