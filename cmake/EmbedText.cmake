# A text file compiled into a target as a std::string_view constant. The constant is
# generated at build time, so the file stays the one place where the text is edited.
#
#   quorvale_embed_text(<target> <source file> <C++ namespace> <constant name>)

set(QUORVALE_EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_text_file.cmake)

function(quorvale_embed_text target source namespace constant)
  get_filename_component(name ${source} NAME)
  set(output ${CMAKE_BINARY_DIR}/embedded_text/${name}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${output} -DNAMESPACE=${namespace}
            -DCONSTANT=${constant} -P ${QUORVALE_EMBED_TEXT_SCRIPT}
    DEPENDS ${source} ${QUORVALE_EMBED_TEXT_SCRIPT}
    COMMENT "Embedding ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
