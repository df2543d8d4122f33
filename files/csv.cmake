vimbrel_library(vimbrel_csv CORE SOURCES csv.cpp csv.h loadreport.cpp loadreport.h
  LIBS vimbrel_text vimbrel_entry Qt6::Core)
