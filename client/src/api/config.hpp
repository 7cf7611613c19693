#pragma once
#include <string>

namespace quorvale::api {

// The program's configuration at run time; also the record of the configuration file.
struct Config {
    std::string url;         // start address of "main"
    std::string title;       // title of "main", tray tooltip, the splash page's system text
    bool maximized = false;  // maximize "main" when it is revealed

    bool operator==(const Config&) const = default;
};

}  // namespace quorvale::api
