# The files that stand beside the program: hand pointer, drag cursor, samples and, for a
# skinned build, the skin. They are copied next to the executable after every build.
set(QUORVANE_RESOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)

function(quorvane_copy_program_files target dir)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
                ${QUORVANE_RESOURCE_DIR}/HAND-M.CUR ${QUORVANE_RESOURCE_DIR}/drag.ico ${dir}/
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUORVANE_RESOURCE_DIR}/Samples ${dir}/Samples
        VERBATIM)
    if(QUORVANE_SKIN)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/x
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUORVANE_RESOURCE_DIR}/skin/o.cjs ${dir}/x/o.cjs
            VERBATIM)
    endif()
endfunction()
