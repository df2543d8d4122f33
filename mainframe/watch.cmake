# The status service and the notifications in the main window: the feed of their snapshot.
set(_d ${CMAKE_CURRENT_LIST_DIR})
target_sources(vimbrel_mainframe PRIVATE ${_d}/statusfeed.cpp ${_d}/statusfeed.h
  ${_d}/entryrowindex.cpp ${_d}/entryrowindex.h
  ${_d}/progressrunstates.cpp ${_d}/progressrunstates.h)
target_link_libraries(vimbrel_mainframe PUBLIC vimbrel_watch)
