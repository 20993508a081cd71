# game_tolua_package(<out_var> <package_name> <pkg_file> [DEPENDS files...])
# Runs tolua++5.1 on a .pkg file at build time; the generated C++ goes to the build tree and its
# path is appended to <out_var>. The package's open function is tolua_<package_name>_open.
# Every package is generated with the project's generator hooks (engine/script/ToluaHooks.lua):
# tracked pushes of reference-counted objects, bracketed native calls, the support header.
#
# tolua++5.1 exits with status 0 even when it fails, so the generator runs through this same file
# in script mode, which fails the build on its error messages and only then installs the output.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED CONCAT_OUT)
    # The script API page from its parts (game_script_api_doc).
    set(text "")
    foreach(part ${CONCAT_PARTS})
        file(READ ${part} piece)
        string(APPEND text "${piece}")
    endforeach()
    file(WRITE ${CONCAT_OUT} "${text}")
    return()
endif()
if(CMAKE_SCRIPT_MODE_FILE)
    execute_process(COMMAND ${TOLUA} -L ${HOOKS} -n ${NAME} -o ${OUT}.tmp ${PKG}
        WORKING_DIRECTORY ${PKG_DIR}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR "${out}${err}" MATCHES "tolua[^\n]*error" OR NOT EXISTS ${OUT}.tmp)
        file(REMOVE ${OUT}.tmp)
        message(FATAL_ERROR "tolua++ failed on ${PKG}:\n${out}${err}")
    endif()
    if(NOT "${out}${err}" STREQUAL "")
        message("${out}${err}")
    endif()
    file(RENAME ${OUT}.tmp ${OUT})
    return()
endif()

set(GAME_TOLUA_HOOKS ${CMAKE_CURRENT_LIST_DIR}/../engine/script/ToluaHooks.lua)
get_filename_component(GAME_TOLUA_HOOKS ${GAME_TOLUA_HOOKS} ABSOLUTE)
set(GAME_TOLUA_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(game_tolua_package out_var name pkg)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    get_filename_component(pkg_abs ${pkg} ABSOLUTE)
    get_filename_component(pkg_dir ${pkg_abs} DIRECTORY)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/tolua_${name}.cpp)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DTOLUA=${TOLUA_EXECUTABLE} -DHOOKS=${GAME_TOLUA_HOOKS} -DNAME=${name}
            -DOUT=${out} -DPKG=${pkg_abs} -DPKG_DIR=${pkg_dir} -P ${GAME_TOLUA_SCRIPT}
        DEPENDS ${pkg_abs} ${ARG_DEPENDS} ${GAME_TOLUA_HOOKS} ${GAME_TOLUA_SCRIPT}
        COMMENT "tolua++ ${name}"
        VERBATIM)
    set(${out_var} ${${out_var}} ${out} PARENT_SCOPE)
endfunction()

# game_script_api_doc(<target> OUTPUT <script-api.md> ANNOTATIONS <folder>
#                     PACKAGES <name> <pkg_file> [<name> <pkg_file>...] [DEPENDS files...])
# Writes at build time, from the packages' .pkg files (cmake/ScriptApiDoc.lua), the scripters'
# reference: one Markdown page with every package's classes in the order given, and one Lua
# language-server annotation file per package, <folder>/<name>.lua.
set(GAME_SCRIPT_API_DOC ${CMAKE_CURRENT_LIST_DIR}/ScriptApiDoc.lua)
set(GAME_SCRIPT_API_HEADER ${CMAKE_CURRENT_LIST_DIR}/ScriptApiHeader.md)
function(game_script_api_doc target)
    cmake_parse_arguments(ARG "" "OUTPUT;ANNOTATIONS" "PACKAGES;DEPENDS" ${ARGN})
    get_filename_component(md_dir ${ARG_OUTPUT} DIRECTORY)
    set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${md_dir} ${ARG_ANNOTATIONS})
    set(parts ${GAME_SCRIPT_API_HEADER})
    set(outputs ${ARG_OUTPUT})
    set(pkgs)
    list(LENGTH ARG_PACKAGES count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET ARG_PACKAGES ${i} name)
        list(GET ARG_PACKAGES ${j} pkg)
        get_filename_component(pkg_abs ${pkg} ABSOLUTE)
        get_filename_component(pkg_dir ${pkg_abs} DIRECTORY)
        set(part ${md_dir}/script-api-${name}.part)
        list(APPEND commands
            COMMAND ${CMAKE_COMMAND} -E chdir ${pkg_dir} ${CMAKE_COMMAND} -E env SCRIPT_API_DOC=${part}
                SCRIPT_API_ANNOTATIONS=${ARG_ANNOTATIONS}/${name}.lua
                ${TOLUA_EXECUTABLE} -L ${GAME_SCRIPT_API_DOC} -n ${name} -o ${part}.cpp ${pkg_abs}
            COMMAND ${CMAKE_COMMAND} -E remove ${part}.cpp)
        list(APPEND parts ${part})
        list(APPEND outputs ${ARG_ANNOTATIONS}/${name}.lua)
        list(APPEND pkgs ${pkg_abs})
    endforeach()
    add_custom_command(OUTPUT ${outputs}
        ${commands}
        COMMAND ${CMAKE_COMMAND} -DCONCAT_OUT=${ARG_OUTPUT} "-DCONCAT_PARTS=${parts}" -P ${GAME_TOLUA_SCRIPT}
        DEPENDS ${pkgs} ${ARG_DEPENDS} ${GAME_SCRIPT_API_DOC} ${GAME_SCRIPT_API_HEADER}
        COMMENT "script API reference ${ARG_OUTPUT} and annotations in ${ARG_ANNOTATIONS}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
