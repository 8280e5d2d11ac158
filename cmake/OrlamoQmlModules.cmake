# orlamo_complete_qml_registration(<target> <uri> [EXTRA_CODE_FILE <file>])
#
# Qt 6.4's generated registration function declares its module at 254.0 only, so an import of any
# other 254.x fails with "version ... is not installed"; later Qt versions declare the module again
# with minor version 254 at the end of the function. This does the same to the generated file, and
# can add the lines of EXTRA_CODE_FILE there (registrations that go along with the module's types).
# Call it in the folder that called qt_add_qml_module for the target.
set(ORLAMO_QML_REGISTRATION_PATCH ${CMAKE_CURRENT_LIST_DIR}/PatchQmlRegistration.cmake)

function(orlamo_complete_qml_registration target uri)
    cmake_parse_arguments(arg "" "EXTRA_CODE_FILE" "" ${ARGN})
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_qmltyperegistrations.cpp)
    set(extra "")
    set(inputs ${ORLAMO_QML_REGISTRATION_PATCH})
    if(arg_EXTRA_CODE_FILE)
        set(extra -DEXTRA_CODE_FILE=${arg_EXTRA_CODE_FILE})
        list(APPEND inputs ${arg_EXTRA_CODE_FILE})
    endif()
    add_custom_command(OUTPUT ${file} APPEND
        COMMAND ${CMAKE_COMMAND} -DFILE=${file} -DURI=${uri} ${extra} -P ${ORLAMO_QML_REGISTRATION_PATCH}
        DEPENDS ${inputs})
endfunction()
