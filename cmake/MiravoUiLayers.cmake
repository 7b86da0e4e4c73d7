# The layers of the windows: one library per folder of ui/, each linked only
# to the folders directly below it. editors, view and files are siblings and
# never include one another; what one of them opens of another, main hands
# it as an opener.
# The folders, lowest first.
set(MIRAVO_UI_FOLDERS platform lang overwrite view files editors main)

# The folders directly below folder.
function(miravo_ui_below folder result)
    set(below_platform "")
    set(below_lang platform)
    set(below_overwrite lang)
    set(below_view lang)
    set(below_files overwrite)
    set(below_editors overwrite)
    set(below_main editors view files)
    set(${result} ${below_${folder}} PARENT_SCOPE)
endfunction()

# The folders whose headers folder may include: itself and every folder
# below it, directly or not.
function(miravo_ui_reachable folder result)
    set(reachable ${folder})
    miravo_ui_below(${folder} below)
    foreach(lower IN LISTS below)
        miravo_ui_reachable(${lower} lower_reachable)
        list(APPEND reachable ${lower_reachable})
    endforeach()
    list(REMOVE_DUPLICATES reachable)
    set(${result} ${reachable} PARENT_SCOPE)
endfunction()
