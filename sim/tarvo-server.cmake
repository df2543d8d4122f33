# Our stand-in message server for tests and the demo (Qt Core and Network only).
add_executable(tarvo-server
  tarvo-server/main.cpp tarvo-server/tarvoserver.cpp tarvo-server/tarvoserver.h)
target_link_libraries(tarvo-server PRIVATE vimbrel_msg sim_common Qt6::Core Qt6::Network)
