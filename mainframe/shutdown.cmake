# Closing the main window during a run: asked, then "Stop" to the target before the end.
set(_d ${CMAKE_CURRENT_LIST_DIR})
target_sources(vimbrel_mainframe PRIVATE
  ${_d}/body_close.cpp
  ${_d}/closeguard.cpp ${_d}/closeguard.h)
