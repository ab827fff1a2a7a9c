# The hardening a Debian 12 package gets from dpkg-buildflags (with
# hardening=+all), for everything built here: position-independent
# executables, a stack protector on functions with arrays, the checked forms
# of the C library's string and memory functions, format-string checks, and a
# read-only relocation table bound at start.
#
# The checked functions need the optimizer (glibc warns without it) and are
# left out under the sanitizers, which check the same calls themselves.
#
# Position-independent code as -fPIE, not the -fPIC that CMake's
# POSITION_INDEPENDENT_CODE gives static libraries: with -fPIC every global
# function may be replaced at load time, so the compiler may not inline one
# into another, and the reference device's pipeline would lose speed.
add_compile_options($<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>>:-fPIE>)
add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
if(NOT SERRIVUE_SANITIZE AND NOT SERRIVUE_TSAN)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
