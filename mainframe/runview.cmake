# What the window shows of a run: each entry's state, kept by object, and its look.
set(_d ${CMAKE_CURRENT_LIST_DIR})
target_sources(vimbrel_mainframe PRIVATE
  ${_d}/runprogress.cpp ${_d}/runprogress.h
  ${_d}/entrylook.cpp ${_d}/entrylook.h
  ${_d}/runlooks.cpp ${_d}/runlooks.h
  ${_d}/measuredentrylock.cpp ${_d}/measuredentrylock.h)
target_sources(vimbrel_mainframe PRIVATE ${_d}/startcheck.cpp ${_d}/startcheck.h)
target_sources(vimbrel_mainframe PRIVATE ${_d}/cutbuffer.cpp ${_d}/cutbuffer.h)
target_sources(vimbrel_mainframe PRIVATE ${_d}/body_prompts.cpp
  ${_d}/promptplacement.cpp ${_d}/promptplacement.h)
# What Start asks besides valid values: the whole schedule, an entry to measure, warnings accepted.
target_sources(vimbrel_mainframe PRIVATE ${_d}/body_gates.cpp ${_d}/startwarnings.cpp ${_d}/startwarnings.h)
