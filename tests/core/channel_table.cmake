qv_add_test(core_channel_table_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChannelTableTest.cpp LIBS qvchanneltable)
