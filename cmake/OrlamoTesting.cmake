# orlamo_add_test(<name> SOURCES <files...> [LIBRARIES <libs...>] [NO_HARNESS_MAIN] [LABELS <labels...>])
#
# A QtTest executable linked with the core library and the test harness, run by CTest on the
# offscreen platform. The harness provides the one application object (see tests/support).
function(orlamo_add_test name)
    cmake_parse_arguments(arg "NO_HARNESS_MAIN" "TIMEOUT" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    qt_add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE orlamo-test-support orlamo-static-plugins Qt6::Test ${arg_LIBRARIES})
    target_compile_definitions(${name} PRIVATE
        ORLAMO_EXECUTABLE="$<TARGET_FILE:orlamo>"
        ORLAMO_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    add_dependencies(${name} orlamo)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${arg_TIMEOUT}
        LABELS "${arg_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endfunction()

# orlamo_add_quick_test(<name> <folder with tst_*.qml>)
#
# A Qt Quick Test program over the QML test files of one folder, run inside the application object.
function(orlamo_add_quick_test name source_dir)
    qt_add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/support/QuickTestMain.cpp)
    target_link_libraries(${name} PRIVATE orlamo-quick-test-support orlamo-static-plugins)
    target_compile_definitions(${name} PRIVATE
        ORLAMO_QUICK_TEST_NAME="${name}"
        ORLAMO_QUICK_TEST_SOURCE_DIR="${source_dir}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 120
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endfunction()
