# JUCE's modules are compiled once into two static libraries: the modules
# without a GUI (used by every layer) and the GUI modules (used only by
# application/ and ui/), so that the lower layers stay testable without a
# display.

set(PELTO_JUCE_DEFINITIONS
    JUCE_STANDALONE_APPLICATION=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_XSHM=1
    JUCE_JACK=0
    JUCE_ALSA=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

function(pelto_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;LIBRARIES" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${ARG_MODULES}
        PUBLIC ${ARG_LIBRARIES} juce::juce_recommended_config_flags)
    target_compile_definitions(${name} PUBLIC ${PELTO_JUCE_DEFINITIONS})
    target_include_directories(${name} INTERFACE
        $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE
        $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

# JUCE's String measures UTF-8 by decoding it and copies it byte by byte, so
# bytes that are not UTF-8 (a file name, an argument, an environment
# variable) overflow its buffer. juce_core is compiled from a copy in the
# build tree whose juce_String.cpp takes in only well-formed UTF-8 and turns
# every other byte into U+FFFD (cmake/juce-patches/juce_String.cpp.patch).
set(PELTO_JUCE_CORE_DIR "${CMAKE_BINARY_DIR}/juce-patched/juce_core")
set(pelto_string_patch "${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_String.cpp.patch")
file(COPY "${JUCE_MODULES_DIR}/juce_core" DESTINATION "${CMAKE_BINARY_DIR}/juce-patched"
     PATTERN "juce_String.cpp" EXCLUDE)
find_program(PATCH_PROGRAM patch REQUIRED)
execute_process(
    COMMAND "${PATCH_PROGRAM}" --quiet --output=juce_String.cpp.patched
            "${JUCE_MODULES_DIR}/juce_core/text/juce_String.cpp" "${pelto_string_patch}"
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/juce-patched"
    RESULT_VARIABLE pelto_patch_result)
if(NOT pelto_patch_result EQUAL 0)
    message(FATAL_ERROR "${pelto_string_patch} does not apply to ${JUCE_MODULES_DIR}/juce_core")
endif()
file(COPY_FILE "${CMAKE_BINARY_DIR}/juce-patched/juce_String.cpp.patched"
     "${PELTO_JUCE_CORE_DIR}/text/juce_String.cpp" ONLY_IF_DIFFERENT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${pelto_string_patch}")
get_target_property(pelto_juce_core_sources juce_core INTERFACE_SOURCES)
list(TRANSFORM pelto_juce_core_sources
     REPLACE "^${JUCE_MODULES_DIR}/juce_core/juce_core.cpp$" "${PELTO_JUCE_CORE_DIR}/juce_core.cpp")
set_target_properties(juce_core PROPERTIES INTERFACE_SOURCES "${pelto_juce_core_sources}")

pelto_juce_library(pelto_juce_core
    MODULES juce::juce_core juce::juce_events juce::juce_data_structures
            juce::juce_audio_basics juce::juce_audio_devices
    LIBRARIES ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS})

# JUCE 7.0.5 copies an empty MemoryBlock with memcpy (nullptr, nullptr, 0):
# harmless, but UBSan would stop every test that copies an empty slot record.
if(PELTO_SANITIZE MATCHES "undefined")
    target_compile_options(pelto_juce_core PRIVATE -fno-sanitize=nonnull-attribute)
endif()

# The GUI modules are compiled here without the modules they stand on, which
# pelto_juce_core already holds.
add_library(pelto_juce_gui STATIC
    "${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp"
    "${JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp"
    "${JUCE_MODULES_DIR}/juce_gui_extra/juce_gui_extra.cpp")
target_link_libraries(pelto_juce_gui PUBLIC
    pelto_juce_core
    juce::pkgconfig_juce_graphics_LINUX_DEPS
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(pelto_juce_gui PUBLIC
    JUCE_MODULE_AVAILABLE_juce_graphics=1
    JUCE_MODULE_AVAILABLE_juce_gui_basics=1
    JUCE_MODULE_AVAILABLE_juce_gui_extra=1)
set_target_properties(pelto_juce_gui PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
