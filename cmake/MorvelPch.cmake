# Precompiled headers: the system headers most of our sources include (the standard library, nlohmann,
# ICU, Qt, GoogleTest), compiled once per kind of target instead of once per source.
# morvel_precompile_headers() runs once every target exists: each static library and program with our
# warnings (morvel_warnings) reuses the header of its kind, made by a target of its own:
#   core     standard library, nlohmann, ICU
#   test     core + GoogleTest
#   qt       core + Qt Core (such targets are position-independent, as Qt asks)
#   qt_test  qt + GoogleTest
# and core_pic, test_pic for position-independent targets that do not link Qt.

set(MORVEL_PCH_CORE <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <set>
    <string> <string_view> <utility> <variant> <vector> <nlohmann/json.hpp> <unicode/unistr.h>)
set(MORVEL_PCH_QT <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QObject> <QString>)
set(MORVEL_PCH_TEST <gtest/gtest.h>)

# The kind of a target, from what it links directly.
function(morvel_pch_kind out target)
    get_target_property(libs ${target} LINK_LIBRARIES)
    set(kind core)
    if(libs MATCHES "Qt6::|(^|;)morvel_(platform|platform_testing|shell|store)(;|$)")
        set(kind qt)
    endif()
    if(libs MATCHES "GTest::")
        if(kind STREQUAL qt)
            set(kind qt_test)
        else()
            set(kind test)
        endif()
    endif()
    # Position-independent code needs a header made so (Qt's kinds are already).
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(pic AND NOT kind MATCHES "^qt")
        set(kind ${kind}_pic)
    endif()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

# The target that makes the precompiled header of a kind.
function(morvel_pch_host kind)
    set(source ${CMAKE_BINARY_DIR}/morvel_pch.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// Only here to make a precompiled header.\n")
    endif()
    add_library(morvel_pch_${kind} STATIC ${source})
    set(headers ${MORVEL_PCH_CORE})
    set(libs nlohmann_json::nlohmann_json ICU::uc)
    if(kind MATCHES "^qt")
        list(APPEND headers ${MORVEL_PCH_QT})
        # Qt Core only: a header made with a module's macro (QT_GUI_LIB) is refused where it is not defined.
        list(APPEND libs Qt6::Core)
    endif()
    if(kind MATCHES "test")
        list(APPEND headers ${MORVEL_PCH_TEST})
        list(APPEND libs GTest::gtest)
    endif()
    if(kind MATCHES "_pic$")
        set_target_properties(morvel_pch_${kind} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    target_link_libraries(morvel_pch_${kind} PRIVATE ${libs})
    target_precompile_headers(morvel_pch_${kind} PRIVATE ${headers})
    # A header serves only sources compiled with the same macros; some libraries' flags bring -pthread
    # (_REENTRANT), so the header and every source that uses it are compiled with it.
    target_compile_options(morvel_pch_${kind} PRIVATE -pthread)
    morvel_warnings(morvel_pch_${kind})
endfunction()

# Every target of ours in `dir` and below.
function(morvel_pch_targets out dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        morvel_pch_targets(more ${subdir})
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(morvel_precompile_headers)
    find_package(ICU 72 REQUIRED COMPONENTS uc)
    find_package(nlohmann_json 3.11 REQUIRED)
    if(MORVEL_BUILD_APP)
        find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
    endif()
    if(MORVEL_BUILD_TESTS)
        find_package(GTest REQUIRED)
    endif()
    morvel_pch_targets(targets ${PROJECT_SOURCE_DIR})
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(options ${target} COMPILE_OPTIONS)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR NOT options MATCHES "-Wall")
            continue()
        endif()
        morvel_pch_kind(kind ${target})
        if(NOT TARGET morvel_pch_${kind})
            morvel_pch_host(${kind})
        endif()
        target_precompile_headers(${target} REUSE_FROM morvel_pch_${kind})
        target_compile_options(${target} PRIVATE -pthread)
    endforeach()
endfunction()
