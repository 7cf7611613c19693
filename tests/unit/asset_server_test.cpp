/*
 * Tests serve_app_asset and EmbeddedAssetTable::find against a table that Fixture builds from
 * Brotli-compressed strings, and also checks the program's own embedded table and icons. Fixture
 * keeps keys, compressed blobs and the plain contents in parallel vectors, and table() turns them
 * into entries on each call. serve() captures standard error around one serve_app_asset call, so
 * each case checks both the response or error and the log line. The lookup tests show the order a
 * path is tried in: as given, then with ".html", then as a folder's "index.html", then the root
 * "index.html", with one line logged on the first miss only.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/assets.hpp"
#include "main/embedded_assets.hpp"

namespace {

using framework::AssetResponse;
using framework::EmbeddedAsset;
using framework::EmbeddedAssetTable;
using framework::serve_app_asset;

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

// Compresses at quality 5; size goes in as the buffer's capacity and comes back as the bytes
// written, so the resize trims the unused tail.
std::vector<std::uint8_t> brotli(std::string_view text) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    std::size_t size = out.size();
    bool done = BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                      reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    EXPECT_TRUE(done);
    out.resize(size);
    return out;
}

// Large enough that decoding takes several output rounds.
std::string big_text() {
    std::string text;
    // Deterministic, so the truncated blob and the expected body of "/big.txt" come from the same
    // text; the multiply-and-modulo varies the numbers so the lines are not all alike. The loop
    // stops at the first size of at least 300000 bytes.
    for (int i = 0; text.size() < 300'000; ++i) text += "line " + std::to_string(i * 7919 % 100'003) + "\n";
    return text;
}

// A table built like the program's: keys are "/" + path, values Brotli streams. Like the real
// table it holds no "/index.html".
class Fixture {
  public:
    // Each add() stores the plain content for later comparison; the damaged blobs below go through
    // add_raw() only, so they stay out of plain() and AnswersTheDecompressedBytes never requests
    // them.
    Fixture() {
        add("/splash.html", "<!DOCTYPE html><title>splash</title>");
        add("/dir/index.html", "dir index");
        add("/styles.css", "body{}");
        add("/main.js", "main()");
        add("/data.json", "{}");
        add("/mark.svg", "<svg/>");
        add("/font.woff", "woff");
        add("/font.woff2", "woff2");
        add("/font.ttf", "ttf");
        add("/font.otf", "otf");
        add("/font.eot", "eot");
        add("/logo.png", "png");
        add("/favicon.ico", "ico");
        add("/mq-icons/Readme.md", "readme");
        add("/notes.txt", "notes");
        add("/SHOUT.CSS", "B{}");
        add("/blob.bin", "bin");
        add("/noextension", "none");
        add("/caf\xC3\xA9.txt", "cafe");
        add("/a b.txt", "space");
        add("/100%.txt", "percent");
        // Keys made of one, two and three U+FFFD characters in UTF-8, which the invalid-UTF-8 test
        // uses to count how many replacements a request produced.
        add("/\xEF\xBF\xBD.txt", "one replacement");
        add("/\xEF\xBF\xBD\xEF\xBF\xBD.txt", "two replacements");
        add("/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.txt", "three replacements");
        add("/big.txt", big_text());
        add("/empty.txt", "");

        // Four kinds of damage: bytes that are no Brotli stream, the first half of a valid stream,
        // no bytes at all, and a complete stream followed by one extra byte.
        std::vector<std::uint8_t> corrupt = bytes_of("this is not a Brotli stream at all");
        add_raw("/corrupt.js", corrupt);
        auto truncated = brotli(big_text());
        truncated.resize(truncated.size() / 2);
        add_raw("/truncated.css", truncated);
        add_raw("/no-bytes.html", {});
        auto trailing = brotli("complete");
        trailing.push_back(0x42);
        add_raw("/trailing.txt", trailing);
    }

    // Rebuilds entries_ from keys_ and blobs_ on every call, so an asset added after construction,
    // as in LastFallbackIsTheIndexPage, is included in the next table.
    EmbeddedAssetTable table() {
        entries_.clear();
        for (std::size_t i = 0; i < keys_.size(); ++i) entries_.push_back({keys_[i], blobs_[i]});
        return {entries_};
    }

    const std::vector<std::pair<std::string, std::string>>& plain() const { return plain_; }

    void add(std::string key, std::string content) {
        plain_.emplace_back(key, content);
        add_raw(std::move(key), brotli(content));
    }

  private:
    void add_raw(std::string key, std::vector<std::uint8_t> blob) {
        keys_.push_back(std::move(key));
        blobs_.push_back(std::move(blob));
    }

    std::vector<std::string> keys_;
    std::vector<std::vector<std::uint8_t>> blobs_;
    std::vector<EmbeddedAsset> entries_;
    std::vector<std::pair<std::string, std::string>> plain_;
};

struct Served {
    framework::Result<AssetResponse> response;
    std::string stderr_text;
};

// The stderr capture must be started before the call and collected after it; the response is taken
// first so the captured text holds only what this one call wrote.
Served serve(const EmbeddedAssetTable& table, std::string_view request) {
    testing::internal::CaptureStderr();
    auto response = serve_app_asset(table, request);
    return {std::move(response), testing::internal::GetCapturedStderr()};
}

std::string as_text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

struct LookupCase {
    std::string request;
    std::string answered_by;  // empty: the request fails
    std::string stderr_line;  // empty: nothing is written
};

// An empty answered_by means the request must fail; a failure where a key was expected is reported
// with the error's description instead of a key mismatch.
void check_lookups(const EmbeddedAssetTable& table, const std::vector<LookupCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE("request " + c.request);
        auto served = serve(table, c.request);
        if (c.answered_by.empty()) {
            EXPECT_FALSE(served.response.has_value()) << "answered by " << served.response->key;
        } else if (!served.response.has_value()) {
            ADD_FAILURE() << served.response.error().description;
        } else {
            EXPECT_EQ(served.response->key, c.answered_by);
        }
        EXPECT_EQ(served.stderr_text, c.stderr_line);
    }
}

TEST(ServeAppAsset, FallbacksInOrderWithOneLineOnTheFirstMiss) {
    Fixture fixture;
    check_lookups(
        fixture.table(),
        {
            {"/splash.html", "/splash.html", ""},
            {"/splash", "/splash.html", "asset not found: splash; falling back to splash.html\n"},
            {"/dir", "/dir/index.html", "asset not found: dir; falling back to dir.html\n"},
            {"/dir/", "/dir/index.html", "asset not found: dir; falling back to dir.html\n"},
            {"/dir/index.html/", "/dir/index.html", ""},
            {"/dir/index", "/dir/index.html", "asset not found: dir/index; falling back to dir/index.html\n"},
            // The root, like the main window's first page, is "index.html": all four lookups miss.
            {"/", "", "asset not found: index.html; falling back to index.html.html\n"},
            {"", "", "asset not found: index.html; falling back to index.html.html\n"},
            {"/index.html", "", "asset not found: index.html; falling back to index.html.html\n"},
            // Only one trailing "/" goes.
            {"/splash.html//", "", "asset not found: splash.html/; falling back to splash.html/.html\n"},
        });
}

TEST(ServeAppAsset, LastFallbackIsTheIndexPage) {
    Fixture fixture;
    // Once the root index exists, the root and "" resolve to it without a log line, an unknown
    // path ends there after logging, and "/dir" still prefers its own index.
    fixture.add("/index.html", "home");
    check_lookups(fixture.table(),
                  {
                      {"/", "/index.html", ""},
                      {"", "/index.html", ""},
                      {"/missing/page", "/index.html",
                       "asset not found: missing/page; falling back to missing/page.html\n"},
                      {"/dir", "/dir/index.html", "asset not found: dir; falling back to dir.html\n"},
                  });
}

// The path ends at the first '?' or '#', whichever comes first, so a "/" inside a query never
// reaches the lookup.
TEST(ServeAppAsset, QueryAndFragmentAreDropped) {
    Fixture fixture;
    check_lookups(fixture.table(),
                  {
                      {"/styles.css?v=6", "/styles.css", ""},
                      {"/splash.html#top", "/splash.html", ""},
                      {"/splash.html?a=1#b", "/splash.html", ""},
                      {"/splash.html#b?a=1", "/splash.html", ""},
                      {"/splash.html?next=/dir/index.html", "/splash.html", ""},
                      {"/dir/?x", "/dir/index.html", "asset not found: dir; falling back to dir.html\n"},
                      {"/?x#y", "", "asset not found: index.html; falling back to index.html.html\n"},
                      // An escaped "?" is part of the path, not a query.
                      {"/splash.html%3Fv=6", "",
                       "asset not found: splash.html?v=6; falling back to splash.html?v=6.html\n"},
                  });
}

TEST(ServeAppAsset, PercentEscapesAreDecodedBeforeTheLookup) {
    Fixture fixture;
    check_lookups(fixture.table(),
                  {
                      {"/splash%2Ehtml", "/splash.html", ""},
                      {"/splash%2ehtml", "/splash.html", ""},
                      {"/%73plash.html", "/splash.html", ""},
                      {"/dir%2Findex.html", "/dir/index.html", ""},
                      {"/caf%C3%A9.txt", "/caf\xC3\xA9.txt", ""},
                      {"/caf\xC3\xA9.txt", "/caf\xC3\xA9.txt", ""},
                      {"/a%20b.txt", "/a b.txt", ""},
                      {"/100%25.txt", "/100%.txt", ""},
                      // A "%" without two hex digits stays as it is.
                      {"/100%.txt", "/100%.txt", ""},
                      {"/splash%2", "", "asset not found: splash%2; falling back to splash%2.html\n"},
                      // The trailing "/" goes before decoding, so an escaped one stays.
                      {"/dir%2F", "", "asset not found: dir/; falling back to dir/.html\n"},
                  });
}

TEST(ServeAppAsset, InvalidUtf8BecomesReplacementCharacters) {
    Fixture fixture;
    const std::string one = "/\xEF\xBF\xBD.txt";
    const std::string two = "/\xEF\xBF\xBD\xEF\xBF\xBD.txt";
    const std::string three = "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.txt";
    // Each request decodes to one, two or three U+FFFD characters before ".txt", so the key that
    // answers shows how many replacements the decoder produced.
    check_lookups(fixture.table(), {
                                       {"/%FF.txt", one, ""},
                                       {"/%80.txt", one, ""},
                                       {"/%C3.txt", one, ""},          // sequence cut short
                                       {"/%E2%82.txt", one, ""},       // one maximal part, one replacement
                                       {"/%F0%9F%98.txt", one, ""},    // likewise for four bytes
                                       {"/%C0%AF.txt", two, ""},       // no such lead byte, then a lone tail
                                       {"/%ED%A0%80.txt", three, ""},  // a surrogate is no character
                                       {"/%F4%90%80.txt", three, ""},  // above U+10FFFF
                                       {"/%E0%80%80.txt", three, ""},  // overlong
                                       {"/\xFF.txt", one, ""},         // raw bytes are checked too
                                   });
}

TEST(ServeAppAsset, NoRequestReachesTheFileSystem) {
    // Real files where a file-serving mistake would find them: in the working folder and under
    // an absolute path.
    auto folder = std::filesystem::temp_directory_path() / ("asset_server_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "web");
    for (auto name : {"secret.txt", "index.html", "web/secret.txt"}) std::ofstream(folder / name) << "secret";
    auto previous = std::filesystem::current_path();
    // Changes the whole process's working folder into web/, so a relative "../secret.txt" would
    // name a real file; the previous folder is restored before the files are removed.
    std::filesystem::current_path(folder / "web");

    Fixture fixture;
    auto table = fixture.table();
    // The absolute path of a real file, sent bare, behind an extra "/" and behind an escaped "/",
    // so no form of it reaches the disk.
    const std::string absolute = (folder / "secret.txt").string();
    const std::string requests[] = {
        "/secret.txt",
        "/../secret.txt",
        "/../../../../etc/hostname",
        "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt",
        "/..%2f..%2fetc%2fhostname",
        "/..\\secret.txt",
        "/..%5Csecret.txt",
        "/secret.txt%00.html",
        "/splash.html%00/../../secret.txt",
        "//etc/hostname",
        absolute,
        "/" + absolute,
        "/%2F" + absolute.substr(1),
        "/proc/self/exe",
        "/dir/../../secret.txt",
        "/dir/%2e%2e/%2e%2e/index.html",
    };
    for (const auto& request : requests) {
        SCOPED_TRACE("request " + request);
        auto served = serve(table, request);
        EXPECT_FALSE(served.response.has_value()) << "answered by " << served.response->key;
        // Every request misses, and a miss logs exactly one line.
        EXPECT_EQ(std::count(served.stderr_text.begin(), served.stderr_text.end(), '\n'), 1);
    }

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

TEST(ServeAppAsset, MissingPathFailsNamingThePathOnlyOnStandardError) {
    Fixture fixture;
    struct Case {
        std::string request;
        std::string logged;  // the path as standard error names it
    };
    const Case cases[] = {
        {"/nothing/here.js?x=1", "asset not found: nothing/here.js;"},
        {"/", "asset not found: index.html;"},
        {"/caf%C3%A9", "asset not found: caf\xC3\xA9;"},
        // Control characters are shown escaped, so the line stays one line.
        {"/a%0Ab", "asset not found: a\\x0Ab;"},
        {"/nul%00byte", "asset not found: nul\\x00byte;"},
        // The error text may end up in a page, so it carries nothing of the request.
        {"/%3Cimg%20src=x%20onerror=alert(1)%3E", "asset not found: <img src=x onerror=alert(1)>;"},
    };
    auto table = fixture.table();
    for (const auto& c : cases) {
        SCOPED_TRACE("request " + c.request);
        auto served = serve(table, c.request);
        ASSERT_FALSE(served.response.has_value());
        // The description is the fixed text alone, and the request's path shows up only in the
        // standard error line.
        EXPECT_EQ(served.response.error().description, "asset not found");
        EXPECT_TRUE(served.stderr_text.starts_with(c.logged)) << served.stderr_text;
        EXPECT_EQ(std::count(served.stderr_text.begin(), served.stderr_text.end(), '\n'), 1)
            << served.stderr_text;
    }
}

TEST(ServeAppAsset, ContentTypeFitsTheExtension) {
    Fixture fixture;
    struct Case {
        std::string request;
        std::string content_type;
    };
    // The type follows the key that answered, so "/splash" and "/dir" are served as HTML.
    // Extensions match in any case, and unknown or missing extensions give
    // application/octet-stream.
    const Case cases[] = {
        {"/splash.html", "text/html; charset=utf-8"},
        {"/splash", "text/html; charset=utf-8"},
        {"/dir", "text/html; charset=utf-8"},
        {"/main.js", "text/javascript; charset=utf-8"},
        {"/styles.css?v=6", "text/css; charset=utf-8"},
        {"/SHOUT.CSS", "text/css; charset=utf-8"},
        {"/data.json", "application/json; charset=utf-8"},
        {"/mark.svg", "image/svg+xml; charset=utf-8"},
        {"/font.woff", "font/woff"},
        {"/font.woff2", "font/woff2"},
        {"/font.ttf", "font/ttf"},
        {"/font.otf", "font/otf"},
        {"/font.eot", "application/vnd.ms-fontobject"},
        {"/logo.png", "image/png"},
        {"/favicon.ico", "image/x-icon"},
        {"/mq-icons/Readme.md", "text/plain; charset=utf-8"},
        {"/notes.txt", "text/plain; charset=utf-8"},
        {"/blob.bin", "application/octet-stream"},
        {"/noextension", "application/octet-stream"},
    };
    auto table = fixture.table();
    for (const auto& c : cases) {
        SCOPED_TRACE("request " + c.request);
        auto served = serve(table, c.request);
        ASSERT_TRUE(served.response.has_value()) << served.response.error().description;
        EXPECT_EQ(served.response->content_type, c.content_type);
    }
}

TEST(ServeAppAsset, AnswersTheDecompressedBytes) {
    Fixture fixture;
    auto table = fixture.table();
    // Requests each key as it stands: "/100%.txt" works because a '%' without two hex digits stays
    // literal, and "/a b.txt" because a raw space is kept.
    for (const auto& [key, content] : fixture.plain()) {
        SCOPED_TRACE("key " + key);
        auto served = serve(table, key);
        ASSERT_TRUE(served.response.has_value()) << served.response.error().description;
        EXPECT_EQ(served.response->key, key);
        EXPECT_EQ(as_text(served.response->body), content);
        EXPECT_EQ(served.stderr_text, "");
    }
}

TEST(ServeAppAsset, DamagedAssetFailsOnlyItsOwnRequest) {
    Fixture fixture;
    auto table = fixture.table();
    struct Case {
        std::string request;
        std::string error;
    };
    const Case cases[] = {
        {"/corrupt.js", "asset /corrupt.js is corrupt"},
        {"/truncated.css", "asset /truncated.css is truncated"},
        {"/no-bytes.html", "asset /no-bytes.html is truncated"},
        {"/trailing.txt", "asset /trailing.txt has data after its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("request " + c.request);
        // Two rounds with a healthy request between them show that a failing asset neither poisons
        // later decoding of another asset nor is remembered between requests.
        for (int round = 0; round < 2; ++round) {  // decoded anew on every request
            auto damaged = serve(table, c.request);
            ASSERT_FALSE(damaged.response.has_value());
            EXPECT_TRUE(damaged.response.error().description.starts_with(c.error))
                << damaged.response.error().description;
            // A damaged asset is found, so it is no miss and logs nothing; only its error
            // description names it.
            EXPECT_EQ(damaged.stderr_text, "");

            auto healthy = serve(table, "/big.txt");
            ASSERT_TRUE(healthy.response.has_value()) << healthy.response.error().description;
            EXPECT_EQ(as_text(healthy.response->body), big_text());
        }
    }
}

TEST(EmbeddedAssetTable, FindsByExactKeyOnly) {
    Fixture fixture;
    auto table = fixture.table();
    ASSERT_NE(table.find("/splash.html"), nullptr);
    EXPECT_EQ(table.find("/splash.html")->key, "/splash.html");
    // No leading "/" is added, no trailing "/" is removed, no ".html" is tried, and case matters;
    // an empty table finds nothing.
    for (auto key : {"splash.html", "/splash.htm", "/splash.html/", "/SPLASH.HTML", "/dir/", "/dir", ""}) {
        EXPECT_EQ(table.find(key), nullptr) << key;
    }
    EXPECT_EQ(EmbeddedAssetTable{}.find("/splash.html"), nullptr);
}

// The request that names a key of the real table, escaped so that no character of a file
// name reads as a query, fragment or escape.
std::string request_for_key(std::string_view key) {
    // Keeps letters, digits and "/-._~" plain and writes every other byte as '%' with two
    // uppercase hex digits. The three characters plus the terminator fill escape exactly, so 'é'
    // (C3 A9) becomes "%C3%A9", '%' becomes "%25" and a space "%20".
    std::string request;
    for (unsigned char c : key) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            request += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            request += escape;
        }
    }
    return request;
}

TEST(EmbeddedAssets, EveryEntryOfTheProgramsTableDecodes) {
    auto table = quorvale::embedded_asset_table();
    // Serving each escaped key must answer that same key without a log line, which means every
    // blob decompresses and no key is shadowed by a fallback.
    for (const auto& entry : table.entries) {
        SCOPED_TRACE("key " + std::string(entry.key));
        EXPECT_TRUE(entry.key.starts_with('/'));
        EXPECT_EQ(entry.key.find('\\'), std::string_view::npos);
        auto served = serve(table, request_for_key(entry.key));
        ASSERT_TRUE(served.response.has_value()) << served.response.error().description;
        EXPECT_EQ(served.response->key, entry.key);
        EXPECT_EQ(served.stderr_text, "");
    }
}

TEST(EmbeddedAssets, IconsAreRgbaOfTheirSize) {
    struct Case {
        std::span<const std::uint8_t> pixels;
        std::size_t side;
    };
    const Case cases[] = {
        {quorvale::embedded_window_icon_rgba(), quorvale::window_icon_side},
        {quorvale::embedded_tray_icon_rgba(), quorvale::tray_icon_side},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side));
        ASSERT_EQ(c.pixels.size(), 4 * c.side * c.side);
        // The mark is a rounded square: transparent corners, an opaque middle.
        auto alpha_at = [&](std::size_t x, std::size_t y) { return c.pixels[4 * (y * c.side + x) + 3]; };
        EXPECT_EQ(alpha_at(0, 0), 0);
        EXPECT_EQ(alpha_at(c.side - 1, c.side - 1), 0);
        EXPECT_EQ(alpha_at(c.side / 2, c.side / 8), 255);
    }
}

}  // namespace
