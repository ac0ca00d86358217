file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${PYTHON}" "${SOURCE}/tools/session/session_scripts.py" "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "session_scripts.py failed: ${rc}")
endif()
foreach(name session session_short task_chain)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${name}.script"
                          "${SOURCE}/desktop/scripts/${name}.script" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "desktop/scripts/${name}.script is not what tools/session/session_scripts.py writes: "
                        "change the generator and run it again")
  endif()
endforeach()
