# Sanitizer builds of the whole tree, for the tests and the fuzz targets. Included by
# tests/CMakeLists.txt before any test target is made; the program's libraries are made by then.
#
# VITREL2_FUZZ (clang only): every library and test built with -fsanitize=fuzzer-no-link,address,
#   undefined and the fuzz targets linked with libFuzzer. Use a build folder of its own.
# VITREL2_SANITIZE (GCC or clang): every library and test built with AddressSanitizer and
#   UndefinedBehaviorSanitizer; ctest then replays the fuzz corpus under both. Off by default: it is
#   a second full build, too slow for every CI run.
option(VITREL2_FUZZ "Build the fuzz targets with libFuzzer and the tree with ASan and UBSan (clang)" OFF)
option(VITREL2_SANITIZE "Build the tree and the tests with ASan and UBSan" OFF)

if(VITREL2_TSAN AND (VITREL2_FUZZ OR VITREL2_SANITIZE))
  message(FATAL_ERROR "VITREL2_TSAN cannot be combined with VITREL2_FUZZ or VITREL2_SANITIZE: "
                      "ThreadSanitizer and AddressSanitizer exclude each other")
endif()

set(VITREL2_LIBFUZZER OFF)
if(VITREL2_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(VITREL2_LIBFUZZER ON)
  else()
    message(WARNING "VITREL2_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++); the fuzz targets are "
                    "built with the replay main instead")
  endif()
endif()

set(VITREL2_SANITIZER_COMPILE "")
set(VITREL2_SANITIZER_LINK "")
if(VITREL2_LIBFUZZER)
  # "undefined" leaves out float-to-int overflow: symbol coefficients and offsets are doubles.
  set(VITREL2_SANITIZER_COMPILE -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
                                -fno-omit-frame-pointer)
  set(VITREL2_SANITIZER_LINK -fsanitize=address,undefined)
elseif(VITREL2_SANITIZE)
  # Undefined behaviour fails the test instead of printing and going on.
  set(VITREL2_SANITIZER_COMPILE -fsanitize=address,undefined,float-cast-overflow
                                -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  set(VITREL2_SANITIZER_LINK -fsanitize=address,undefined)
endif()

if(VITREL2_SANITIZER_COMPILE)
  # Everything under tests/, and the program's own targets made above this folder.
  add_compile_options(${VITREL2_SANITIZER_COMPILE})
  add_link_options(${VITREL2_SANITIZER_LINK})
  foreach(target ${VITREL2_LIBRARIES} Vitrel2)
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE ${VITREL2_SANITIZER_COMPILE})
      target_link_options(${target} PRIVATE ${VITREL2_SANITIZER_LINK})
    endif()
  endforeach()
endif()
