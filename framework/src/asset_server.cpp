/*
 * Serves the application's embedded, Brotli-compressed assets to app-origin requests.
 * serve_app_asset turns the request address into an asset path and looks it up in the table under
 * that path with a leading "/". On a miss it writes one line to standard error and tries fallbacks
 * ending in index.html. The asset found is decompressed in full for this request. Its content type
 * comes from the extension of its own key, so a fallback page is typed by its key rather than by
 * the request.
 */
#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "asset_request_path.hpp"
#include "framework/assets.hpp"

namespace framework {

namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// Decoded anew on every request: nothing is cached, and a damaged stream fails this request
// alone.
Result<std::vector<std::uint8_t>> decompress(const EmbeddedAsset& asset) {
    // The deleter destroys the decoder on every return below, failures included.
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return fail("cannot create a Brotli decoder for " + std::string(asset.key));

    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 64 * 1024> chunk;
    const std::uint8_t* next_in = asset.compressed.data();
    std::size_t available_in = asset.compressed.size();
    // Each pass lets the decoder fill one 64 KiB chunk, and all compressed input is offered from
    // the start.
    while (true) {
        std::uint8_t* next_out = chunk.data();
        std::size_t available_out = chunk.size();
        BrotliDecoderResult result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                                   &available_out, &next_out, nullptr);
        // The bytes written this pass are appended before the result is examined, since the next
        // pass reuses the chunk.
        out.insert(out.end(), chunk.data(), next_out);
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                // A complete stream that leaves input unread had extra bytes after its end.
                if (available_in != 0)
                    return fail("asset " + std::string(asset.key) + " has data after its end");
                return out;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                continue;
            // The whole input was already offered, so asking for more means the stream ends early.
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                return fail("asset " + std::string(asset.key) + " is truncated");
            case BROTLI_DECODER_RESULT_ERROR:
            default:
                return fail("asset " + std::string(asset.key) + " is corrupt: " +
                            BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
        }
    }
}

// Example: "/fonts/Inter.WOFF2" gives "woff2", and "/v1.2/readme" gives "" because only the last
// path segment is searched. Only A to Z are lowered.
std::string lower_extension(std::string_view key) {
    auto slash = key.rfind('/');
    auto name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension;
}

std::string content_type_of(std::string_view key) {
    struct Type {
        std::string_view extension;
        std::string_view content_type;
    };
    static constexpr Type types[] = {
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json; charset=utf-8"},
        {"svg", "image/svg+xml; charset=utf-8"},
        {"md", "text/plain; charset=utf-8"},
        {"txt", "text/plain; charset=utf-8"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"ttf", "font/ttf"},
        {"otf", "font/otf"},
        {"eot", "application/vnd.ms-fontobject"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"ico", "image/x-icon"},
        {"wasm", "application/wasm"},
    };
    // An extension outside the table, or no extension, falls through to application/octet-stream.
    auto extension = lower_extension(key);
    for (const auto& type : types) {
        if (type.extension == extension) return std::string(type.content_type);
    }
    return "application/octet-stream";
}

// A request path may carry any decoded byte; the log line and the error stay one readable
// line whatever it holds.
std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        // Example: a newline becomes the four characters \x0A, while bytes from 0x80 up are copied
        // as they are.
        if (c < 0x20 || c == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void report_missing(std::string_view path, std::string_view fallback) {
    std::string line =
        "asset not found: " + printable(path) + "; falling back to " + printable(fallback) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

// Linear search by exact key: with duplicate keys the first entry wins, and an absent key gives
// null.
const EmbeddedAsset* EmbeddedAssetTable::find(std::string_view key) const {
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const EmbeddedAsset& asset) { return asset.key == key; });
    return found == entries.end() ? nullptr : &*found;
}

Result<AssetResponse> serve_app_asset(const EmbeddedAssetTable& table, std::string_view path_and_more) {
    std::string path = detail::asset_path_of_request(path_and_more);

    const EmbeddedAsset* asset = table.find("/" + path);
    if (!asset) {
        // Example: "docs" tries "/docs.html", then "/docs/index.html", then "/index.html", while
        // the line on standard error names only the first.
        const std::string fallbacks[] = {path + ".html", path + "/index.html", "index.html"};
        report_missing(path, fallbacks[0]);
        for (const auto& fallback : fallbacks) {
            asset = table.find("/" + fallback);
            if (asset) break;
        }
    }
    // The page may see this text: it names nothing of the request (standard error did).
    if (!asset) return fail("asset not found");

    auto body = decompress(*asset);
    // A decoding failure keeps the decoder's own description, which names the asset key.
    if (!body) return fail(std::move(body.error().description));
    return AssetResponse{std::move(*body), content_type_of(asset->key), std::string(asset->key)};
}

}  // namespace framework
