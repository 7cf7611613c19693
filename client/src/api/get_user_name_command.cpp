// The page command apart from the name's reading, which builds without the page bridge.
#include "get_user_name.hpp"

#include <utility>

namespace quorvale::api {

void get_user_name(framework::CommandReply reply) {
    framework::answer_command(std::move(reply), os_user_name());
}

}  // namespace quorvale::api
