# Fails when a C++ file under src/, tests/ or bench/ is not formatted by .clang-format.
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
                        ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
                        ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)
if(NOT files)
    return()
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Formatting differs from .clang-format:\n${errors}")
endif()
