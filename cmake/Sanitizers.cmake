if(VORMAND_SANITIZE AND VORMAND_TSAN)
    message(FATAL_ERROR "VORMAND_SANITIZE and VORMAND_TSAN exclude each other: AddressSanitizer and "
                        "ThreadSanitizer cannot share a process")
endif()

# What the tests' environment adds for the sanitizer in use.
set(VORMAND_SANITIZER_TEST_PROPERTIES)
if(VORMAND_SANITIZE)
    set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${_san})
    add_link_options(${_san})
elseif(VORMAND_TSAN)
    set(_san -fsanitize=thread -fno-omit-frame-pointer)
    add_compile_options(${_san})
    add_link_options(${_san})
    # asio fences each handler's run, which ThreadSanitizer cannot follow (g++ refuses them); the
    # scheduler's lock, which it follows, orders the handlers as well.
    add_compile_definitions(ASIO_DISABLE_FENCED_BLOCK)
    # The first race ends the test, and a lock-order report shows where both locks were taken.
    set(VORMAND_SANITIZER_TEST_PROPERTIES
        ENVIRONMENT_MODIFICATION
        "TSAN_OPTIONS=set:halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/tsan.supp")
endif()
