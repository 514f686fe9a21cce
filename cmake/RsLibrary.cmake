# rs_library(name [GUI] [FOLDER sub] [DEPS ...] [SOURCES ...]): one static library per subsystem
# folder, made of every .cpp file of the folder (or of its subfolder FOLDER; never deeper) plus any
# SOURCES given. Headless libraries
# link wxBase only; GUI ones the wxWidgets GUI libraries.
function(rs_library name)
  cmake_parse_arguments(A "GUI" "FOLDER" "SOURCES;DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(A_FOLDER)
    set(dir ${dir}/${A_FOLDER})
  endif()
  file(GLOB globbed CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT globbed AND NOT A_SOURCES)
    return()  # the folder has no code yet
  endif()
  add_library(${name} STATIC ${globbed} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(A_GUI)
    target_link_libraries(${name} PUBLIC rs::wxgui)
  else()
    target_link_libraries(${name} PUBLIC rs::wxbase)
  endif()
  foreach(dep IN LISTS A_DEPS)
    # Our own libraries may not exist yet while their folder is empty.
    if(dep MATCHES "^rs_")
      target_link_libraries(${name} PUBLIC $<TARGET_NAME_IF_EXISTS:${dep}>)
    else()
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()
