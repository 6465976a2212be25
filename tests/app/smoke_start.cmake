# Starts the desktop program twice: with "/REGISTER" it registers the document type and ends
# (exit code 0); without arguments it must still be running, not crashed, after a few seconds.
# The desktop files and the socket go to a scratch folder, never to the user's own.
set(scratch ${CMAKE_CURRENT_BINARY_DIR}/smoke_start_home)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch}/data ${scratch}/config ${scratch}/runtime)
set(ENV{XDG_DATA_HOME} ${scratch}/data)
set(ENV{XDG_CONFIG_HOME} ${scratch}/config)
set(ENV{XDG_RUNTIME_DIR} ${scratch}/runtime)
execute_process(COMMAND ${PROGRAM} /REGISTER RESULT_VARIABLE closed TIMEOUT 60)
if(NOT closed EQUAL 0)
    message(FATAL_ERROR "skemora /REGISTER ended with: ${closed}")
endif()
if(NOT EXISTS ${scratch}/data/applications/skemora-skm.file.1.desktop)
    message(FATAL_ERROR "skemora /REGISTER wrote no desktop entry")
endif()

execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE running TIMEOUT 3)
if(NOT running MATCHES "timeout")
    message(FATAL_ERROR "skemora ended early with: ${running}")
endif()
