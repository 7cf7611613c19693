# Run as a script (cmake -P) by quorvale_embed_text: writes OUTPUT, a C++ source defining
# NAMESPACE::CONSTANT as the text of SOURCE, without the file's final line break.

file(READ ${SOURCE} text)
string(REGEX REPLACE "\n$" "" text "${text}")

set(delimiter "embedded_text")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${SOURCE} contains the raw string delimiter )${delimiter}\"")
endif()

set(content "// Generated from ${SOURCE}; edit that file instead.\n")
string(APPEND content "#include <string_view>\n\n")
string(APPEND content "namespace ${NAMESPACE} {\n\n")
string(APPEND content "extern const std::string_view ${CONSTANT};\n")
string(APPEND content "const std::string_view ${CONSTANT} = R\"${delimiter}(${text})${delimiter}\";\n\n")
string(APPEND content "}  // namespace ${NAMESPACE}\n")

file(WRITE ${OUTPUT} "${content}")
