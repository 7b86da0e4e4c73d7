cmake_minimum_required(VERSION 3.21)

# Builds a file of the view's folder that includes only what the layers
# allow, which must compile, then one that includes an editor's header,
# which must not, for want of the header.
#   cmake -DBUILD_FOLDER=<build> -P BuildsOnlyAllowed.cmake
function(build target result output)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_FOLDER} --target ${target}
                    RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

build(ui_direction_allowed code text)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "The view's allowed includes do not compile:\n${text}")
endif()
build(ui_direction_violation code text)
if(code EQUAL 0)
    message(FATAL_ERROR "The view's folder compiled with an editor's header in reach")
endif()
# gcc, clang and MSVC each name the header they could not find.
if(NOT text MATCHES "editors/RowEditor\\.h(: No such file|' file not found|': No such file)")
    message(FATAL_ERROR "The view's file failed for another reason than the header:\n${text}")
endif()
message(STATUS "The view's folder does not reach the editors")
