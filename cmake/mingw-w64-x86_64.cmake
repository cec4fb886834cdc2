# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread variant, which has
# std::thread and std::mutex). Everything links statically, so each program is one .exe that needs
# only the system's DLLs. TALLOWMERE_WIN64_PREFIX names the folder of the static libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-ranlib CACHE FILEPATH "")

if(NOT TALLOWMERE_WIN64_PREFIX AND DEFINED ENV{TALLOWMERE_WIN64_PREFIX})
  set(TALLOWMERE_WIN64_PREFIX $ENV{TALLOWMERE_WIN64_PREFIX})
endif()
# try_compile projects see only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TALLOWMERE_WIN64_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${TALLOWMERE_WIN64_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only: an import library beside them would make the program need a DLL.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
