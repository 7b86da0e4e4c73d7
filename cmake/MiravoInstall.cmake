# How the programs are installed: each one goes into the program folder
# <prefix>/${MIRAVO_INSTALL_DIR}, beside the link library and the dictionary
# it loads from its own folder, and (except on Windows) gets a relative
# symbolic link <prefix>/bin/<program> that puts it on the PATH. The program
# resolves the link and still finds its folder.
include_guard(GLOBAL)
include(GNUInstallDirs)

function(miravo_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${MIRAVO_INSTALL_DIR})
    if(WIN32)
        return()
    endif()
    # Relative, so that the link holds under any prefix and inside a package.
    file(RELATIVE_PATH program_folder "/${CMAKE_INSTALL_BINDIR}" "/${MIRAVO_INSTALL_DIR}")
    set(name "$<TARGET_FILE_NAME:${target}>")
    install(CODE "
        set(bin_folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(MAKE_DIRECTORY \"\${bin_folder}\")
        message(STATUS \"Installing: \${bin_folder}/${name} -> ${program_folder}/${name}\")
        file(CREATE_LINK \"${program_folder}/${name}\" \"\${bin_folder}/${name}\" SYMBOLIC)
    ")
endfunction()
