# The sanitizer builds (CMakePresets.json: tsan, asan; docs/building.md).
#
# PE_TSAN: the build is made with ThreadSanitizer (-fsanitize=thread in the
# compile flags). Every program of that build then links
# src/framework/TsanChildStart.cpp, which lets Qt start child processes
# with a fork the sanitizer's runtime sees (the file says why).
string(TOUPPER "${CMAKE_BUILD_TYPE}" pe_build_type)
if("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${pe_build_type}}" MATCHES "-fsanitize=[^ ]*thread")
  set(PE_TSAN ON)
else()
  set(PE_TSAN OFF)
endif()

if(PE_TSAN)
  add_library(pe_tsan_child_start OBJECT "${PROJECT_SOURCE_DIR}/src/framework/TsanChildStart.cpp")
  set_target_properties(pe_tsan_child_start PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  target_compile_options(pe_tsan_child_start PRIVATE ${PE_WARNINGS})
  # Programs only: a static library holding the object would never hand it
  # to a link (nothing of the program asks for it by name).
  link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:pe_tsan_child_start>>")
endif()
