#pragma once
#include <string>

#include <boost/system/error_code.hpp>

namespace quorvale::web_api {

enum class LinkStage { connect, handshake, read };

// The one line printed for a failed step of the readiness wait: the stage, the error's
// kind and what it says; an operating-system error adds its code and the system's message.
// Examples: "connect error: connection refused (os error 111: Connection refused)",
// "read error: timed out (os error 11: Resource temporarily unavailable)".
std::string describe_link_error(LinkStage stage, const boost::system::error_code& error);

}  // namespace quorvale::web_api
