# SERRIVUE_PIL_PYTHON: the first Python that can import PIL, the system's own
# first, since a user-installed Python on the PATH often lacks it; empty where
# none can. The tests that read pictures and the icon drawing use it.
find_package(Python3 COMPONENTS Interpreter)
set(SERRIVUE_PIL_PYTHON "")
foreach(candidate IN ITEMS /usr/bin/python3 ${Python3_EXECUTABLE})
    if(EXISTS ${candidate})
        execute_process(COMMAND ${candidate} -c "import PIL" RESULT_VARIABLE no_pil OUTPUT_QUIET ERROR_QUIET)
        if(no_pil EQUAL 0)
            set(SERRIVUE_PIL_PYTHON ${candidate})
            break()
        endif()
    endif()
endforeach()
