# Starts the desktop program twice: with "/REGISTER" it shows its window and closes at once
# (exit code 0); without arguments it must still be running, not crashed, after a few seconds.
execute_process(COMMAND ${PROGRAM} /REGISTER RESULT_VARIABLE closed TIMEOUT 60)
if(NOT closed EQUAL 0)
    message(FATAL_ERROR "skemora /REGISTER ended with: ${closed}")
endif()

execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE running TIMEOUT 3)
if(NOT running MATCHES "timeout")
    message(FATAL_ERROR "skemora ended early with: ${running}")
endif()
