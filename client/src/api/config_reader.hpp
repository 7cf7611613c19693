#pragma once
#include <string_view>

#include "api/config.hpp"
#include "api/json_error.hpp"
#include "api/json_pull_reader.hpp"

namespace quorvale::api {

using ConfigError = JsonError;

// The whole text of a configuration file as a Config: an object with "url", "maximized" and
// optionally "title" (other keys are skipped), or the array [url, title, maximized]. Only
// whitespace may follow the record. A byte-order mark is not removed.
JsonResult<Config> config_from_json_text(std::string_view text);

// One Config from a reader that stands before it; on success the reader stands just past the
// record's closing bracket.
JsonResult<Config> deserialize_config(JsonPullReader& reader);

}  // namespace quorvale::api
