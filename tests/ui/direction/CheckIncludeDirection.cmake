cmake_minimum_required(VERSION 3.21)

# Reads every header and source of the window folders and lists each include
# of another folder that the layers do not allow, by file and line.
#   cmake -DUI_FOLDER=<ui/> -DALLOWED=<folder=a,b|folder=...> -P CheckIncludeDirection.cmake
# ALLOWED names every folder with the folders it may include.
string(REPLACE "|" ";" entries "${ALLOWED}")
set(folders)
foreach(entry IN LISTS entries)
    string(REGEX MATCH "^([a-z]+)=(.*)$" matched "${entry}")
    set(folder ${CMAKE_MATCH_1})
    string(REPLACE "," ";" allowed_${folder} "${CMAKE_MATCH_2}")
    list(APPEND folders ${folder})
endforeach()

set(problems)
file(GLOB present LIST_DIRECTORIES true RELATIVE ${UI_FOLDER} ${UI_FOLDER}/*)
foreach(folder IN LISTS present)
    if(IS_DIRECTORY ${UI_FOLDER}/${folder} AND NOT folder IN_LIST folders)
        list(APPEND problems "${folder}/ has no place among the layers")
    endif()
endforeach()

foreach(folder IN LISTS folders)
    file(GLOB files ${UI_FOLDER}/${folder}/*.h ${UI_FOLDER}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines)
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([a-z]+)/")
                set(included ${CMAKE_MATCH_1})
                if(included IN_LIST folders AND NOT included IN_LIST allowed_${folder})
                    file(RELATIVE_PATH shown ${UI_FOLDER} ${file})
                    list(APPEND problems
                         "${shown}:${number}: ${folder} may not include ${included}/ (${line})")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n" text)
    message(FATAL_ERROR "Includes against the direction of the layers:\n${text}")
endif()
message(STATUS "Every include follows the layers: ${ALLOWED}")
