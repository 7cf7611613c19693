/*
 * Exercises BridgeDocuments, which pairs each committed page address with the key prepared for it
 * and, through accept, decides which document a key from a message reaches. Each test calls commit
 * where a document becomes shown and accept where a message arrives with its key, in the order
 * navigation would produce them; shown exposes the current entry's generation and fail_shown drops
 * it. Together the tests pin the rules: only the exact key of the shown document is taken, and an
 * address that comes back gets its earlier key and generation rather than the fresh one. A left
 * document's key counts only while its own address is shown, and a failed load is forgotten.
 */
#include "bridge_documents.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using framework::detail::BridgeDocument;
using framework::detail::BridgeDocuments;

// Keys are 32 bytes of one repeated character, so the tests can probe a key one byte shorter (31)
// or one byte longer (33) than a real one.
std::string key_of(char c) {
    return std::string(32, c);
}

// Which document a key reaches: its address, or "" when the key is refused.
std::string reached(BridgeDocuments& documents, const std::string& key) {
    // accept returns null for a refused key; the helper turns that into "", which no committed
    // address in these tests equals.
    const BridgeDocument* document = documents.accept(key);
    return document != nullptr ? document->address : "";
}

TEST(BridgeDocuments, OnlyTheShownDocumentsKeyIsTaken) {
    BridgeDocuments documents;
    // With nothing committed there is no document to reach, so even the empty key yields null.
    EXPECT_EQ(reached(documents, ""), "");  // nothing committed: even no key is refused
    documents.commit("http://localhost/a", key_of('a'));
    EXPECT_EQ(reached(documents, key_of('a')), "http://localhost/a");
    EXPECT_EQ(reached(documents, key_of('b')), "");
    EXPECT_EQ(reached(documents, ""), "");
    // A proper prefix of the right key is refused, as is the right key with one extra byte below,
    // so the match is on the whole key and not just a leading part.
    EXPECT_EQ(reached(documents, key_of('a').substr(0, 31)), "");
    EXPECT_EQ(reached(documents, key_of('a') + "a"), "");
}

TEST(BridgeDocuments, AnEmptyKeyMatchesNothingEvenWhenTheDocumentHasNone) {
    BridgeDocuments documents;
    documents.commit("http://localhost/a", "");
    EXPECT_EQ(reached(documents, ""), "");
    EXPECT_EQ(documents.shown().generation, 1u);
    // bridge_keys_equal refuses two empty keys, which is why an empty key never matches even a
    // document whose own key is empty.
    EXPECT_FALSE(framework::detail::bridge_keys_equal("", ""));
}

TEST(BridgeDocuments, EachCommitGetsItsOwnGeneration) {
    BridgeDocuments documents;
    documents.commit("http://localhost/a", key_of('a'));
    const auto first = documents.shown().generation;
    documents.commit("http://localhost/b", key_of('b'));
    // Generations differ between commits and are never 0, so 0 can stand for "no generation".
    EXPECT_NE(documents.shown().generation, first);
    EXPECT_NE(documents.shown().generation, 0u);
}

TEST(BridgeDocuments, ALeftDocumentsKeyIsRefusedOnceTheNewOneHasSpoken) {
    BridgeDocuments documents;
    documents.commit("http://localhost/a", key_of('a'));
    EXPECT_EQ(reached(documents, key_of('a')), "http://localhost/a");
    // Before this commit a has spoken; once b has spoken too, a's key no longer reaches anything.
    documents.commit("http://127.0.0.1/b", key_of('b'));
    EXPECT_EQ(reached(documents, key_of('b')), "http://127.0.0.1/b");
    EXPECT_EQ(reached(documents, key_of('a')), "");
}

TEST(BridgeDocuments, ARestoredDocumentIsItselfAgain) {
    BridgeDocuments documents;
    documents.commit("http://localhost/a", key_of('a'));
    EXPECT_EQ(reached(documents, key_of('a')), "http://localhost/a");
    const auto generation_a = documents.shown().generation;
    documents.commit("http://127.0.0.1/r", key_of('r'));
    EXPECT_EQ(reached(documents, key_of('r')), "http://127.0.0.1/r");
    // Back to a from the cache: the key prepared for a new document is never used.
    documents.commit("http://localhost/a", key_of('n'));
    EXPECT_EQ(reached(documents, key_of('a')), "http://localhost/a");
    EXPECT_EQ(documents.shown().generation, generation_a);
    EXPECT_EQ(reached(documents, key_of('n')), "");
    EXPECT_EQ(reached(documents, key_of('r')), "");
}

TEST(BridgeDocuments, ARestoredRefusedDocumentKeepsItsOwnAddress) {
    BridgeDocuments documents;
    documents.commit("http://127.0.0.1/r", key_of('r'));
    EXPECT_EQ(reached(documents, key_of('r')), "http://127.0.0.1/r");
    documents.commit("http://localhost/a", key_of('a'));
    EXPECT_EQ(reached(documents, key_of('a')), "http://localhost/a");
    // history.back() from a frame in a: r comes back, and is judged as r.
    documents.commit("http://127.0.0.1/r", key_of('n'));
    EXPECT_EQ(reached(documents, key_of('r')), "http://127.0.0.1/r");
    // Once r is shown again, the key of the document just left stops working.
    EXPECT_EQ(reached(documents, key_of('a')), "");
}

TEST(BridgeDocuments, ALeftDocumentsKeyIsTakenOnlyAtItsOwnAddress) {
    BridgeDocuments documents;
    documents.commit("http://localhost/a", key_of('a'));
    EXPECT_EQ(reached(documents, key_of('a')), "http://localhost/a");
    // Back to an entry of another address: whatever holds a's key there is not a.
    documents.commit("http://127.0.0.1/r", key_of('n'));
    EXPECT_EQ(reached(documents, key_of('a')), "");
    // r was never seen before, so here the key passed to commit is the one that takes effect.
    EXPECT_EQ(reached(documents, key_of('n')), "http://127.0.0.1/r");
}

TEST(BridgeDocuments, ANewDocumentThatSpeaksFirstShutsOutTheLeftOnes) {
    BridgeDocuments documents;
    documents.commit("http://localhost/a", key_of('a'));
    EXPECT_EQ(reached(documents, key_of('a')), "http://localhost/a");
    // The same address committed directly over itself counts as a new document, so the fresh key b
    // is used rather than a's.
    documents.commit("http://localhost/a", key_of('b'));  // a reload
    EXPECT_EQ(reached(documents, key_of('b')), "http://localhost/a");
    // b has spoken under the reloaded address, so the older key a for that same address is
    // refused.
    EXPECT_EQ(reached(documents, key_of('a')), "");
}

TEST(BridgeDocuments, AFailedLoadTakesNoMessageNorComesBack) {
    BridgeDocuments documents;
    documents.commit("http://localhost/a", key_of('a'));
    // fail_shown drops the shown document: its key is refused at once and is still refused after
    // another commit.
    documents.fail_shown();
    EXPECT_EQ(reached(documents, key_of('a')), "");
    documents.commit("http://localhost/b", key_of('b'));
    EXPECT_EQ(reached(documents, key_of('a')), "");
    EXPECT_EQ(reached(documents, key_of('b')), "http://localhost/b");
}

TEST(BridgeDocuments, ADocumentThatNeverSpokeCanStillComeBack) {
    BridgeDocuments documents;
    documents.commit("http://localhost/a", key_of('a'));
    EXPECT_EQ(reached(documents, key_of('a')), "http://localhost/a");
    // b is committed but never passes through accept, yet it is still remembered when its address
    // returns.
    documents.commit("http://localhost/b", key_of('b'));  // b never uses the bridge here
    documents.commit("http://localhost/c", key_of('c'));
    EXPECT_EQ(reached(documents, key_of('c')), "http://localhost/c");
    documents.commit("http://localhost/b", key_of('d'));
    EXPECT_EQ(reached(documents, key_of('b')), "http://localhost/b");
    // b comes back with its own key, so the fresh key d is unused and refused.
    EXPECT_EQ(reached(documents, key_of('d')), "");
}

TEST(BridgeDocuments, OnlyTheNewestLeftDocumentsAreRemembered) {
    BridgeDocuments documents;
    documents.commit("http://localhost/0", key_of('0'));
    for (std::size_t i = 1; i <= BridgeDocuments::remembered_limit; ++i) {
        documents.commit("http://localhost/" + std::to_string(i), key_of(static_cast<char>('A' + i)));
    }
    documents.commit("http://localhost/1", key_of('y'));
    EXPECT_EQ(reached(documents, key_of('B')), "http://localhost/1");
    // By the time address 0 is committed again, its entry, the oldest left one, has been dropped.
    // It returns as a new document, and its first key '0' is refused.
    documents.commit("http://localhost/0", key_of('z'));
    EXPECT_EQ(reached(documents, key_of('0')), "");
}

}  // namespace
