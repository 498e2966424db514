include(GoogleTest)

set(VORMAND_SANDBOX ${CMAKE_SOURCE_DIR}/tests/sandbox/vormand-sandbox)

if(VORMAND_SANITIZE AND VORMAND_REAL_LVGL)
    # An installed LVGL 9.2.2 leaks its framebuffer driver's descriptor and device name. The file hides every
    # leak allocated inside the driver's two set-up functions, so also the UI's own leak of the driver's draw
    # buffers, should it stop freeing them: the bundled library's builds run without it and catch that.
    list(APPEND VORMAND_SANITIZER_TEST_PROPERTIES ENVIRONMENT_MODIFICATION
         "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/real-lvgl-leaks.supp")
endif()

# A GoogleTest binary whose every case runs on its own in the test sandbox. PROCESSORS is how many cores
# one case keeps busy (a whole simulated appliance takes several), so CTest's parallel runs stay fair.
#   vormand_add_gtest(NAME n SOURCES a.cpp ... LIBS lib ... [TIMEOUT s] [PROCESSORS n])
function(vormand_add_gtest)
    cmake_parse_arguments(T "" "NAME;TIMEOUT;PROCESSORS" "SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 60)
    endif()
    if(NOT T_PROCESSORS)
        set(T_PROCESSORS 1)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    vormand_warnings(${T_NAME})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vormand::test_support GTest::gmock)
    set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR ${VORMAND_SANDBOX})
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        TEST_PREFIX "${T_NAME}."
        PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${T_TIMEOUT} PROCESSORS ${T_PROCESSORS}
                   ENVIRONMENT "VORMAND_SANDBOX_KEEP=${CMAKE_SOURCE_DIR}:${CMAKE_BINARY_DIR}"
                   ${VORMAND_SANITIZER_TEST_PROPERTIES})
endfunction()
