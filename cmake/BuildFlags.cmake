# The compiler flags of our own targets: the warning set (errors with
# XMLTOZTPJ_WARNINGS_AS_ERRORS) and, with XMLTOZTPJ_SANITIZE, AddressSanitizer
# and UndefinedBehaviorSanitizer. They are interface targets linked privately
# into every target of ours, so that neither a parent project that adds this
# tree nor the third-party code built inside it (TinyXML and GoogleTest in the
# cross builds) gets them.
add_library(xmltoztpj_warnings INTERFACE)
target_compile_options(xmltoztpj_warnings INTERFACE
  -Wall -Wextra $<$<BOOL:${XMLTOZTPJ_WARNINGS_AS_ERRORS}>:-Werror>)

add_library(xmltoztpj_sanitizers INTERFACE)
if(XMLTOZTPJ_SANITIZE)
  target_compile_options(xmltoztpj_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(xmltoztpj_sanitizers INTERFACE -fsanitize=address,undefined)
  # For the tests that measure memory or address space, which the sanitizer's
  # own bookkeeping changes, and the command's allocator settings.
  target_compile_definitions(xmltoztpj_sanitizers INTERFACE XMLTOZTPJ_ADDRESS_SANITIZER)
endif()

# Gives both flag sets to every target defined in the folders below FOLDER
# that are a part of this source tree, whoever adds the target: called once,
# after them all, on the top folder, whose own targets are third-party ones.
function(xmltoztpj_use_build_flags folder)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subfolder} ours)
    if(NOT ours)
      continue()
    endif()
    get_property(targets DIRECTORY ${subfolder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
        target_link_libraries(${target} PRIVATE
          $<BUILD_INTERFACE:xmltoztpj_warnings> $<BUILD_INTERFACE:xmltoztpj_sanitizers>)
      endif()
    endforeach()
    xmltoztpj_use_build_flags(${subfolder})
  endforeach()
endfunction()
