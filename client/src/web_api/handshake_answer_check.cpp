/*
 * Defines the error category for HandshakeAnswerFault and checks whether a 101 answer that Beast
 * accepted carries a header the client never asked for.
 */
#include "web_api/handshake_answer_check.hpp"

#include <string>

namespace quorvale::web_api {
namespace {

class HandshakeAnswerCategory final : public boost::system::error_category {
  public:
    const char* name() const noexcept override { return "readiness handshake"; }
    std::string message(int value) const override {
        // A value outside the enum falls out of the switch to the generic message below.
        switch (static_cast<HandshakeAnswerFault>(value)) {
            case HandshakeAnswerFault::unrequested_subprotocol:
                return "the server chose a subprotocol that was not requested";
            case HandshakeAnswerFault::unrequested_extension:
                return "the server chose an extension that was not requested";
        }
        return "unknown handshake answer fault";
    }
};

}  // namespace

const boost::system::error_category& handshake_answer_category() {
    // A single instance, so every code made here carries the same category object that ready_error
    // compares against.
    static const HandshakeAnswerCategory category;
    return category;
}

boost::system::error_code make_error_code(HandshakeAnswerFault fault) {
    return {static_cast<int>(fault), handshake_answer_category()};
}

boost::system::error_code check_handshake_answer(const boost::beast::websocket::response_type& answer) {
    namespace http = boost::beast::http;
    // The header's presence alone is the fault, whatever its value. The subprotocol is checked
    // first, so an answer with both headers reports unrequested_subprotocol.
    if (answer.find(http::field::sec_websocket_protocol) != answer.end())
        return make_error_code(HandshakeAnswerFault::unrequested_subprotocol);
    if (answer.find(http::field::sec_websocket_extensions) != answer.end())
        return make_error_code(HandshakeAnswerFault::unrequested_extension);
    return {};
}

}  // namespace quorvale::web_api
