# Pieces both stand-ins share (Qt Core only).
add_library(sim_common STATIC common/stopsignals.cpp common/stopsignals.h)
target_link_libraries(sim_common PUBLIC Qt6::Core)
