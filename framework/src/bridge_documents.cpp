#include "bridge_documents.hpp"

#include <utility>

namespace framework::detail {

bool bridge_keys_equal(std::string_view sent, std::string_view expected) {
    if (expected.empty() || sent.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < sent.size(); ++i)
        difference |= static_cast<unsigned char>(sent[i] ^ expected[i]);
    return difference == 0;
}

void BridgeDocuments::commit(std::string address, std::string key) {
    // Remembered even when no message has decided what it was: a new document that never
    // used the bridge may still come back and use it.
    if (!shown_.key.empty()) {
        left_.push_front(std::move(shown_));
        if (left_.size() > remembered_limit) left_.pop_back();
    }
    shown_ = BridgeDocument{std::move(key), std::move(address), ++last_generation_};
    undecided_ = true;
}

void BridgeDocuments::fail_shown() {
    shown_.key.clear();
    undecided_ = false;
}

const BridgeDocument* BridgeDocuments::accept(std::string_view key) {
    if (bridge_keys_equal(key, shown_.key)) {
        undecided_ = false;
        return &shown_;
    }
    if (!undecided_) return nullptr;
    for (auto it = left_.begin(); it != left_.end(); ++it) {
        // A restored document comes back at the address it was left at. A document that
        // only shares another one's key (one made from a javascript: address, which runs
        // the page script prepared for the next commit) never passes for it elsewhere.
        if (it->address != shown_.address || !bridge_keys_equal(key, it->key)) continue;
        // The new document's key was made for a document that never ran; it is dropped.
        shown_ = std::move(*it);
        left_.erase(it);
        undecided_ = false;
        return &shown_;
    }
    return nullptr;
}

}  // namespace framework::detail
