# Helpers shared by every folder: our warnings, and targets made from a folder's sources.

# Our warnings; errors with MORVEL_WERROR (scripts/ and CI turn it on).
set(MORVEL_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
if(MORVEL_WERROR)
    list(APPEND MORVEL_WARNING_FLAGS -Werror)
endif()

function(morvel_warnings target)
    target_compile_options(${target} PRIVATE ${MORVEL_WARNING_FLAGS})
endfunction()

# morvel_folder_sources(<out-var> <folder>): the .cpp/.h files of one folder, not of its subfolders.
function(morvel_folder_sources out folder)
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# morvel_library(<name> FOLDER <folder> [LIBS ...]): a static library of one folder's sources.
function(morvel_library name)
    cmake_parse_arguments(ARG "" "FOLDER" "LIBS" ${ARGN})
    file(GLOB cpp CONFIGURE_DEPENDS ${ARG_FOLDER}/*.cpp)
    if(NOT cpp)
        # Headers only, or nothing yet.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
        return()
    endif()
    morvel_folder_sources(sources ${ARG_FOLDER})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    morvel_warnings(${name})
endfunction()

# morvel_qml_views(<target> <name>): the folder's qml/*.qml, compiled ahead of time (qmlcachegen) into a
# library <target>_views that <target> links, and embedded under qrc:/morvel/<name>/, where the code loads
# them by address. A view loaded from any other address, or embedded with qt_add_resources, would be
# compiled on its first opening instead. (The module morvel.<name> has no plugin: nothing imports it by
# name. The code qmlcachegen writes is not ours and gets none of our warnings.)
function(morvel_qml_views target name)
    file(GLOB views CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qml/*.qml)
    foreach(view IN LISTS views)
        get_filename_component(file ${view} NAME)
        set_source_files_properties(${view} PROPERTIES QT_RESOURCE_ALIAS ${file})
    endforeach()
    qt_add_library(${target}_views STATIC)
    set_target_properties(${target}_views PROPERTIES AUTOMOC ON)
    qt_add_qml_module(${target}_views
        URI morvel.${name}
        VERSION 1.0
        RESOURCE_PREFIX /
        OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/morvel/${name}
        NO_PLUGIN
        QML_FILES ${views})
    target_link_libraries(${target}_views PRIVATE Qt6::Qml Qt6::Quick)
    target_link_libraries(${target} PUBLIC ${target}_views)
endfunction()

# morvel_test(<name> FOLDER <folder> [LIBS ...] [LABELS ...]): one GoogleTest program per test folder.
function(morvel_test name)
    cmake_parse_arguments(ARG "" "FOLDER" "LIBS;LABELS" ${ARGN})
    morvel_folder_sources(sources ${ARG_FOLDER})
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE MORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    morvel_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# morvel_bench(<name> FOLDER <folder> [LIBS ...]): one Google Benchmark program per bench folder.
function(morvel_bench name)
    cmake_parse_arguments(ARG "" "FOLDER" "LIBS" ${ARGN})
    morvel_folder_sources(sources ${ARG_FOLDER})
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(${name} PRIVATE MORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    morvel_warnings(${name})
endfunction()
