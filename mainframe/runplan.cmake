# Run planning in the main window: the plan view, the planner that follows the run, entry reading.
set(_d ${CMAKE_CURRENT_LIST_DIR})
target_sources(vimbrel_mainframe PRIVATE
  ${_d}/body_plan.cpp
  ${_d}/planentryreader.cpp ${_d}/planentryreader.h
  ${_d}/runplanner.cpp ${_d}/runplanner.h
  ${_d}/runplantext.cpp ${_d}/runplantext.h
  ${_d}/runplanview.cpp ${_d}/runplanview.h
  ${CMAKE_SOURCE_DIR}/forms/RunPlanView.ui)
target_link_libraries(vimbrel_mainframe PUBLIC vimbrel_plan)
