# dorvak-sim: our stand-in target program, for tests, the demo and dry runs (Qt Core + Network).
# Its pieces are a plain library so the tests can drive the target model directly; it is
# not part of the application.
add_library(dorvaksim_core STATIC
  dorvak-sim/linebuffer.cpp dorvak-sim/linebuffer.h
  dorvak-sim/login.cpp dorvak-sim/login.h
  dorvak-sim/simmessage.cpp dorvak-sim/simmessage.h
  dorvak-sim/simnode.cpp dorvak-sim/simnode.h
  dorvak-sim/simoptions.cpp dorvak-sim/simoptions.h
  dorvak-sim/targetmodel.cpp dorvak-sim/targetmodel.h
  dorvak-sim/timeline.cpp dorvak-sim/timeline.h
  dorvak-sim/transcript.cpp dorvak-sim/transcript.h)
target_link_libraries(dorvaksim_core PUBLIC vimbrel_text sim_common Qt6::Core Qt6::Network)

add_executable(dorvak-sim dorvak-sim/main.cpp)
target_link_libraries(dorvak-sim PRIVATE dorvaksim_core)
