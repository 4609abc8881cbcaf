# The remote service's whole datagram handler, with a fake status record and window, seeded with
# the protocol's byte vectors.
file(GLOB QV_ECOM_SOURCES CONFIGURE_DEPENDS ${QV_TOP}/monitor/remote/wire/*.cpp ${QV_TOP}/monitor/remote/service/*.cpp)
qv_fuzz_target(EcomFuzz SOURCES ${QV_ECOM_SOURCES} SEEDER EcomFuzzSeeds.cpp)
