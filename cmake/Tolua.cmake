# game_tolua_package(<out_var> <package_name> <pkg_file> [DEPENDS files...])
# Runs tolua++5.1 on a .pkg file at build time; the generated C++ goes to the build tree and its
# path is appended to <out_var>. The package's open function is tolua_<package_name>_open.
function(game_tolua_package out_var name pkg)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    get_filename_component(pkg_abs ${pkg} ABSOLUTE)
    get_filename_component(pkg_dir ${pkg_abs} DIRECTORY)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/tolua_${name}.cpp)
    add_custom_command(OUTPUT ${out}
        COMMAND ${TOLUA_EXECUTABLE} -n ${name} -o ${out} ${pkg_abs}
        WORKING_DIRECTORY ${pkg_dir}
        DEPENDS ${pkg_abs} ${ARG_DEPENDS}
        COMMENT "tolua++ ${name}"
        VERBATIM)
    set(${out_var} ${${out_var}} ${out} PARENT_SCOPE)
endfunction()
