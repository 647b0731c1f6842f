# Embeds a file's bytes into a static library as one function:
#   morvel_embed_file(<target> INPUT <file> FUNCTION <name>)
# gives `std::string_view morvel::<name>()`, regenerated whenever the file changes.
# Run as a script (cmake -P) it writes the generated source.

if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${INPUT}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
           "\\1\n" hex "${hex}")
    file(WRITE "${OUTPUT}"
        "// Generated from ${INPUT}; do not edit.\n"
        "#include <string_view>\n\n"
        "namespace morvel {\n"
        "namespace {\n"
        "constexpr unsigned char bytes[] = {\n${hex}};\n"
        "}\n\n"
        "std::string_view ${FUNCTION}();\n"
        "std::string_view ${FUNCTION}() { return {reinterpret_cast<const char*>(bytes), sizeof bytes}; }\n\n"
        "}\n")
    return()
endif()

function(morvel_embed_file target)
    cmake_parse_arguments(ARG "" "INPUT;FUNCTION" "" ${ARGN})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${ARG_INPUT} -DOUTPUT=${output} -DFUNCTION=${ARG_FUNCTION}
                -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        DEPENDS ${ARG_INPUT} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        COMMENT "Embedding ${ARG_INPUT}"
        VERBATIM)
    add_library(${target} STATIC ${output})
endfunction()
