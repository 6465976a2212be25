# Two optional builds for finding faults, each in a build folder of its own:
#   -DSKEMORA_SANITIZE=ON  every target with AddressSanitizer and UndefinedBehaviorSanitizer
#                          (scripts/test-sanitized runs the whole test suite so)
#   -DSKEMORA_FUZZ=ON      the same with clang's libFuzzer instrumentation, and the fuzz targets
#                          of fuzz/ (scripts/fuzz builds and runs them)
option(SKEMORA_SANITIZE "Build everything with -fsanitize=address,undefined" OFF)
option(SKEMORA_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)

if(SKEMORA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "SKEMORA_FUZZ needs clang: configure with CXX=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(SKEMORA_SANITIZE ON)
endif()

if(SKEMORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
