qv_add_fuzzer(regedit4 SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegeditFuzz.cpp LIBS qvregcommands)
