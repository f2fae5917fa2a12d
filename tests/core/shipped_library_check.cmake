# Runs make_library into OUT and compares it with the shipped DATA/coeffcnt.dat.
execute_process(COMMAND ${TOOL} ${DATA} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make_library failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${DATA}/coeffcnt.dat RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
    message(FATAL_ERROR "data/coeffcnt.dat differs from what make_library writes")
endif()
