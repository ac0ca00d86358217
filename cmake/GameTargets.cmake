# Helpers shared by the tree's CMakeLists files.

# Collect the sources of a folder tree (headers and C++ files), picking up new files on rebuild.
function(game_glob_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c" "${dir}/*.h" "${dir}/*.hpp")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# One test executable per leaf folder under tests/ (every *_test.cpp in it), each test a CTest entry.
# A folder with its own CMakeLists.txt is added as a subdirectory instead (own JVM, fixtures, ...).
function(game_add_test_tree root)
  file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS "${root}/*_test.cpp")
  set(dirs "")
  foreach(t ${all_tests})
    get_filename_component(d "${t}" DIRECTORY)
    list(APPEND dirs "${d}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    if(EXISTS "${d}/CMakeLists.txt")
      continue()
    endif()
    file(RELATIVE_PATH rel "${root}" "${d}")
    string(REPLACE "/" "_" name "test_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS "${d}/*.cpp")
    game_add_test_executable(${name} ${srcs})
  endforeach()
  file(GLOB_RECURSE custom CONFIGURE_DEPENDS "${root}/*/CMakeLists.txt")
  foreach(c ${custom})
    get_filename_component(d "${c}" DIRECTORY)
    add_subdirectory("${d}")
  endforeach()
endfunction()

# game_add_test_executable(name sources... [TEST_PREFIX prefix] [TIMEOUT seconds] [ENVIRONMENT VAR=value...])
function(game_add_test_executable name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX;TIMEOUT" "ENVIRONMENT")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE game testsupport GTest::gmock_main)
  target_compile_definitions(${name} PRIVATE
    GAME_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    GAME_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set(props TIMEOUT ${arg_TIMEOUT})
  if(arg_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  game_emulated_test(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${arg_TEST_PREFIX}" PROPERTIES ${props})
endfunction()

# One benchmark executable per *_bench.cpp under bench/, with the shared main that prints its ratios.
function(game_add_bench_tree root)
  file(GLOB_RECURSE benches CONFIGURE_DEPENDS "${root}/*_bench.cpp")
  foreach(b ${benches})
    get_filename_component(name "${b}" NAME_WE)
    add_executable(${name} "${b}")
    target_link_libraries(${name} PRIVATE game benchsupport)
    target_compile_definitions(${name} PRIVATE GAME_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bench")
  endforeach()
endfunction()

# game_program_path(out target): the path by which a test starts the program `target`. Under an
# emulator (a cross build) a program cannot start another of its CPU, so the test starts a script of
# the same name that hands the program to the emulator.
function(game_program_path out target)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${out} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
    return()
  endif()
  set(script "${PROJECT_BINARY_DIR}/emulated/${target}")
  get_property(done GLOBAL PROPERTY "game_program_script_${target}")
  if(NOT done)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
    file(GENERATE OUTPUT "${script}"
      CONTENT "#!/bin/sh\nexec \"${emulator}\" \"$<TARGET_FILE:${target}>\" \"$@\"\n"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set_property(GLOBAL PROPERTY "game_program_script_${target}" TRUE)
  endif()
  set(${out} "${script}" PARENT_SCOPE)
endfunction()

# Under an emulator a test program is started through a script of its name that the program sees as
# its own path (qemu's -0), so that death tests, which start the program again, start it emulated too.
function(game_emulated_test name)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/emulated/tests/${name}"
    CONTENT "#!/bin/sh\nexec \"${emulator}\" -0 \"$0\" \"$<TARGET_FILE:${name}>\" \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # The test's command is "<this> <program> <arguments>": the script of the program's name runs it.
  get_property(done GLOBAL PROPERTY game_emulated_test_runner)
  if(NOT done)
    set_property(GLOBAL PROPERTY game_emulated_test_runner TRUE)
    file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/emulated/tests/run"
    CONTENT "#!/bin/sh\nprogram=$1\nshift\nexec \"$(dirname \"$0\")/$(basename \"$program\")\" \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${PROJECT_BINARY_DIR}/emulated/tests/run")
endfunction()
