#pragma once
// Which document of a web view's top frame the page bridge takes messages from and delivers
// to. Each committed document has a key known only to its own page script, the address it
// committed with, and a generation number that no other document of the view shares.
//
// A commit brings either a new document, which runs the page script with the key prepared
// for it, or a document restored from the back/forward cache, which runs no script again and
// still holds the key of its first load. Which one came shows in the first message after the
// commit: until then either key is taken (a left document's only at the address it
// committed with, the one a restore commits again), and the first one used decides. Only the
// document shown can post (a cached document's scripts are suspended), so a restored document
// gets back its own key, address and generation and nothing else.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace framework::detail {

struct BridgeDocument {
    std::string key;  // empty: no message is taken (nothing committed yet, or its load failed)
    std::string address;
    std::uint64_t generation = 0;  // 0: no document
};

class BridgeDocuments {
  public:
    // Far more than the back/forward cache keeps.
    static constexpr std::size_t remembered_limit = 16;

    // The top frame committed a load of `address`; `key` is the one its page script was
    // given, should the document be a new one.
    void commit(std::string address, std::string key);
    // The committed load failed: its document takes no message.
    void fail_shown();

    // The document shown, when `key` is its key; a restored document that proves itself with
    // its own key becomes the document shown.
    const BridgeDocument* accept(std::string_view key);

    const BridgeDocument& shown() const { return shown_; }

  private:
    BridgeDocument shown_;
    std::deque<BridgeDocument> left_;  // newest first
    bool undecided_ = false;
    std::uint64_t last_generation_ = 0;
};

// Compares every byte, so that the time taken tells nothing about the key; an empty expected
// key matches nothing.
bool bridge_keys_equal(std::string_view sent, std::string_view expected);

}  // namespace framework::detail
