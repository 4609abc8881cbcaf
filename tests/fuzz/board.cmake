# The board description parser and the SG_IO sense data of the Linux backend.
qv_fuzz_target(BoardDescriptionFuzz SOURCES ${QV_TOP}/devices/linux/BoardDescription.cpp
    ${QV_TOP}/devices/linux/AtaPassThrough.cpp ${QV_TOP}/devices/linux/StableName.cpp)
