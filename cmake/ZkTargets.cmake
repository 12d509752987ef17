# The shared precompiled header: built once by this small target and reused by
# every library and test executable (they all carry the same Qt definitions).
# The header is named relative to the source folder, not by its absolute path,
# so the generated wrapper reads the same in every clone and ccache can reuse
# one clone's objects in another.
add_library(zkpch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(zkpch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Charts)
target_include_directories(zkpch PRIVATE ${CMAKE_SOURCE_DIR})
target_precompile_headers(zkpch PRIVATE [["cmake/pch.h"]])
# The header from the cache is read once before anything uses it, and built
# again if it cannot be (cmake/pch-launcher.sh).
if(CCACHE_PROGRAM)
  set_target_properties(zkpch PROPERTIES CXX_COMPILER_LAUNCHER
      "${ZK_CCACHE_ENV};${CMAKE_SOURCE_DIR}/cmake/pch-launcher.sh;${CCACHE_PROGRAM}")
endif()

function(zk_use_pch target)
  target_precompile_headers(${target} REUSE_FROM zkpch)
endfunction()

# Every folder of the suite is one static library built from the sources it
# holds, so adding a file never means touching a CMakeLists.
function(zk_library name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  zk_use_pch(${name})
endfunction()
