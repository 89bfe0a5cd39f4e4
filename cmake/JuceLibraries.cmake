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

# Faults of JUCE that the program meets are mended in JUCE itself: every
# module with patches in cmake/juce-patches/MODULE/ is compiled from a copy
# in the build tree (build/NAME/juce-patched/MODULE) with its patches applied
# at configure time, in the order of their names. A patch that no longer
# applies stops the configuration. Each patch says what it mends and why.
set(PELTO_JUCE_PATCHED_DIR "${CMAKE_BINARY_DIR}/juce-patched")
set(pelto_patches_dir "${CMAKE_CURRENT_LIST_DIR}/juce-patches")
find_program(PATCH_PROGRAM patch REQUIRED)
file(GLOB pelto_patched_modules RELATIVE "${pelto_patches_dir}" "${pelto_patches_dir}/*")
set(PELTO_PATCHED_JUCE_MODULES "")

foreach(module IN LISTS pelto_patched_modules)
    if(NOT IS_DIRECTORY "${pelto_patches_dir}/${module}")
        continue()
    endif()
    list(APPEND PELTO_PATCHED_JUCE_MODULES "${module}")

    # Patched afresh in a staging copy; only files that differ reach the copy
    # that is compiled, so a configure rebuilds nothing that did not change.
    set(staging "${PELTO_JUCE_PATCHED_DIR}/.staging/${module}")
    file(REMOVE_RECURSE "${staging}")
    file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${PELTO_JUCE_PATCHED_DIR}/.staging")

    file(GLOB module_patches "${pelto_patches_dir}/${module}/*.patch")
    list(SORT module_patches)
    foreach(module_patch IN LISTS module_patches)
        execute_process(
            COMMAND "${PATCH_PROGRAM}" --quiet --batch --forward -p1 -d "${staging}" -i "${module_patch}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            message(FATAL_ERROR "${module_patch} does not apply to ${JUCE_MODULES_DIR}/${module}:\n${patch_output}")
        endif()
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${module_patch}")
    endforeach()

    file(GLOB_RECURSE staged_files RELATIVE "${staging}" "${staging}/*")
    foreach(staged_file IN LISTS staged_files)
        get_filename_component(staged_folder "${PELTO_JUCE_PATCHED_DIR}/${module}/${staged_file}" DIRECTORY)
        file(MAKE_DIRECTORY "${staged_folder}")
        file(COPY_FILE "${staging}/${staged_file}" "${PELTO_JUCE_PATCHED_DIR}/${module}/${staged_file}" ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE "${staging}")

    # The modules without a GUI are compiled through JUCE's own targets.
    if(TARGET ${module})
        get_target_property(module_sources ${module} INTERFACE_SOURCES)
        list(TRANSFORM module_sources
             REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${PELTO_JUCE_PATCHED_DIR}/${module}/")
        set_target_properties(${module} PROPERTIES INTERFACE_SOURCES "${module_sources}")
    endif()
endforeach()

# A module whose patches are all gone is compiled and included from JUCE's own
# folder again.
file(GLOB pelto_copied_modules RELATIVE "${PELTO_JUCE_PATCHED_DIR}" "${PELTO_JUCE_PATCHED_DIR}/*")
foreach(module IN LISTS pelto_copied_modules)
    if(NOT module IN_LIST PELTO_PATCHED_JUCE_MODULES)
        file(REMOVE_RECURSE "${PELTO_JUCE_PATCHED_DIR}/${module}")
    endif()
endforeach()

# The folder of a module's sources: the patched copy where there is one.
function(pelto_juce_module_dir module result)
    if(module IN_LIST PELTO_PATCHED_JUCE_MODULES)
        set(${result} "${PELTO_JUCE_PATCHED_DIR}/${module}" PARENT_SCOPE)
    else()
        set(${result} "${JUCE_MODULES_DIR}/${module}" PARENT_SCOPE)
    endif()
endfunction()

pelto_juce_library(pelto_juce_core
    MODULES juce::juce_core juce::juce_events juce::juce_data_structures
            juce::juce_audio_basics juce::juce_audio_devices
    LIBRARIES ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS})
# Every module's headers from the patched copy where there is one, so that
# what is compiled and what is included agree.
target_include_directories(pelto_juce_core BEFORE PRIVATE "${PELTO_JUCE_PATCHED_DIR}")

# JUCE 7.0.5 copies an empty MemoryBlock with memcpy (nullptr, nullptr, 0):
# harmless, but UBSan would stop every test that copies an empty slot record.
if(PELTO_SANITIZE MATCHES "undefined")
    target_compile_options(pelto_juce_core PRIVATE -fno-sanitize=nonnull-attribute)
endif()

# The GUI modules are compiled here without the modules they stand on, which
# pelto_juce_core already holds.
pelto_juce_module_dir(juce_graphics pelto_graphics_dir)
pelto_juce_module_dir(juce_gui_basics pelto_gui_basics_dir)
pelto_juce_module_dir(juce_gui_extra pelto_gui_extra_dir)
add_library(pelto_juce_gui STATIC
    "${pelto_graphics_dir}/juce_graphics.cpp"
    "${pelto_gui_basics_dir}/juce_gui_basics.cpp"
    "${pelto_gui_extra_dir}/juce_gui_extra.cpp")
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
